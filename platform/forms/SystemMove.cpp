#include "forms/SystemMove.h"

#include <QGuiApplication>
#include <QWindow>

#if defined(VORLEX_HAVE_XCB) && QT_CONFIG(xcb)
#define VORLEX_X11 1
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

// _NET_WM_MOVERESIZE_CANCEL of the Extended Window Manager Hints (EWMH).
constexpr uint32_t MoveResizeCancel = 11;

xcb_window_t RootOf(xcb_connection_t* Connection, xcb_window_t Window) {
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> Reply(
        xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Window), nullptr), &free);
    return Reply ? Reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t AtomOf(xcb_connection_t* Connection, const char* Name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> Reply(
        xcb_intern_atom_reply(
            Connection, xcb_intern_atom(Connection, 1, static_cast<uint16_t>(strlen(Name)), Name),
            nullptr),
        &free);
    return Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace
#endif

void CancelSystemMove(QWindow* Window) {
#ifdef VORLEX_X11
    auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (X11 == nullptr || Window == nullptr)
        return;
    xcb_connection_t* Connection = X11->connection();
    const auto Id = static_cast<xcb_window_t>(Window->winId());
    const xcb_window_t Root = RootOf(Connection, Id);
    const xcb_atom_t MoveResize = AtomOf(Connection, "_NET_WM_MOVERESIZE");
    if (Root == XCB_WINDOW_NONE || MoveResize == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t Message{};
    Message.response_type = XCB_CLIENT_MESSAGE;
    Message.format = 32;
    Message.window = Id;
    Message.type = MoveResize;
    Message.data.data32[2] = MoveResizeCancel;
    Message.data.data32[3] = XCB_BUTTON_INDEX_1;
    // Source indication 1: an application asks.
    Message.data.data32[4] = 1;
    xcb_send_event(Connection, 0, Root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&Message));
    xcb_flush(Connection);
#else
    Q_UNUSED(Window);
#endif
}
