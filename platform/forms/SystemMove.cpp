/*
 * Starts and cancels a move that the window manager carries out, for a press on a caption row the
 * window draws itself. On X11 with a connection, it sends the EWMH _NET_WM_MOVERESIZE client
 * message to the root window directly. A move is sent only when the running window manager lists
 * that hint as supported. Elsewhere it uses QWindow::startSystemMove. A false result tells the
 * caller that no window manager took the move.
 */
#include "forms/SystemMove.h"

#include <QGuiApplication>
#include <QPoint>
#include <QWindow>

#include "forms/X11.h"

#ifdef VORLEX_X11
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// _NET_WM_MOVERESIZE_MOVE and _CANCEL of the Extended Window Manager Hints
// (EWMH).
constexpr uint32_t MoveResizeMove = 8;
constexpr uint32_t MoveResizeCancel = 11;

// Whether the window manager that runs takes move requests.
bool MovesSupported(xcb_connection_t* Connection, xcb_window_t Root, xcb_atom_t MoveResize) {
    const xcb_atom_t Supported = AtomOf(Connection, "_NET_SUPPORTED");
    if (Supported == XCB_ATOM_NONE)
        return false;
    // The root's list of supported hints is read as 32-bit atoms; a missing reply, or one of
    // another type or format, counts as no support.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> Reply(
        xcb_get_property_reply(
            Connection, xcb_get_property(Connection, 0, Root, Supported, XCB_ATOM_ATOM, 0, 4096),
            nullptr),
        &free);
    if (!Reply || Reply->type != XCB_ATOM_ATOM || Reply->format != 32)
        return false;
    const auto* Atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(Reply.get()));
    // The length is in bytes: 48 bytes hold 12 atoms.
    const int Count = xcb_get_property_value_length(Reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(Atoms, Atoms + Count, MoveResize) != Atoms + Count;
}

// Sends _NET_WM_MOVERESIZE for Window; false where there is no window
// manager to take it.
bool SendMoveResize(QWindow* Window, uint32_t Action, const QPoint& At) {
    xcb_connection_t* Connection = X11Connection();
    if (Connection == nullptr || Window == nullptr)
        return false;
    const auto Id = static_cast<xcb_window_t>(Window->winId());
    const xcb_window_t Root = RootOf(Connection, Id);
    const xcb_atom_t MoveResize = AtomOf(Connection, "_NET_WM_MOVERESIZE");
    if (Root == XCB_WINDOW_NONE || MoveResize == XCB_ATOM_NONE)
        return false;
    // Only a move is checked against the list and releases the grab; a cancel goes out whenever
    // the atom exists.
    if (Action == MoveResizeMove) {
        if (!MovesSupported(Connection, Root, MoveResize))
            return false;
        // The window manager takes the pointer: the program lets it go.
        xcb_ungrab_pointer(Connection, XCB_CURRENT_TIME);
    }
    xcb_client_message_event_t Message{};
    Message.response_type = XCB_CLIENT_MESSAGE;
    Message.format = 32;
    Message.window = Id;
    Message.type = MoveResize;
    Message.data.data32[0] = uint32_t(At.x());
    Message.data.data32[1] = uint32_t(At.y());
    Message.data.data32[2] = Action;
    Message.data.data32[3] = XCB_BUTTON_INDEX_1;
    // Source indication 1: an application asks.
    Message.data.data32[4] = 1;
    // Sent to the root with the substructure masks that EWMH client messages use, and flushed at
    // once so it leaves while the button is still down.
    xcb_send_event(Connection, 0, Root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&Message));
    xcb_flush(Connection);
    return true;
}

} // namespace
#endif

bool StartSystemMove(QWindow* Window, const QPoint& PressedAt) {
#ifdef VORLEX_X11
    // With an X11 connection the client message decides the result and startSystemMove is never
    // tried. Qt's point is in logical pixels, X11's in device pixels: a press at (200, 15) at
    // ratio 2 goes out as (400, 30).
    if (X11Connection() != nullptr)
        return SendMoveResize(Window, MoveResizeMove,
                              (QPointF(PressedAt) * Window->devicePixelRatio()).toPoint());
#endif
    Q_UNUSED(PressedAt);
    return Window != nullptr && Window->startSystemMove();
}

void CancelSystemMove(QWindow* Window) {
#ifdef VORLEX_X11
    SendMoveResize(Window, MoveResizeCancel, QPoint());
#else
    Q_UNUSED(Window);
#endif
}
