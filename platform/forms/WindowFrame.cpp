/*
 * Reads the window manager's frame around a window and asks the window manager to move that frame,
 * both through X11 requests on Qt's own connection. Both functions find the window's root and an
 * atom named by the window-manager conventions through the X11 helpers, and give up when either is
 * missing. They convert between Qt's device-independent coordinates and the X server's native
 * pixels with the window's device pixel ratio. Off X11, or without a native window yet, the read
 * gives none and the move gives false.
 */
#include "forms/WindowFrame.h"

#include "forms/X11.h"

#include <QWindow>

#ifdef VORLEX_X11
#include <cstdlib>
#include <memory>
#endif

std::optional<QRect> WindowManagerFrame(QWindow* Window) {
#ifdef VORLEX_X11
    xcb_connection_t* Connection = X11Connection();
    if (Connection == nullptr || Window == nullptr || Window->handle() == nullptr)
        return std::nullopt;
    const auto Id = static_cast<xcb_window_t>(Window->winId());
    // AtomOf only looks the name up, so a window manager that never set frame extents yields
    // XCB_ATOM_NONE and no frame.
    const xcb_atom_t Extents = AtomOf(Connection, "_NET_FRAME_EXTENTS");
    const xcb_window_t Root = RootOf(Connection, Id);
    if (Extents == XCB_ATOM_NONE || Root == XCB_WINDOW_NONE)
        return std::nullopt;
    // Hidden, it is out of the window manager's hands: its extents may be
    // gone or zero.
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> Attributes(
        xcb_get_window_attributes_reply(Connection, xcb_get_window_attributes(Connection, Id),
                                        nullptr),
        &free);
    if (!Attributes || Attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    // Asks for four 32-bit values from offset zero, the length being counted in 32-bit units; a
    // property of another type comes back with a different type and fails the check below.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> Property(
        xcb_get_property_reply(
            Connection, xcb_get_property(Connection, 0, Id, Extents, XCB_ATOM_CARDINAL, 0, 4),
            nullptr),
        &free);
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> Geometry(
        xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Id), nullptr), &free);
    // Translating the client's corner to root coordinates gives its place on screen, since
    // geometry alone is relative to its parent, which is the frame once the window manager has
    // reparented it.
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> Origin(
        xcb_translate_coordinates_reply(
            Connection, xcb_translate_coordinates(Connection, Id, Root, 0, 0), nullptr),
        &free);
    if (!Property || Property->type != XCB_ATOM_CARDINAL || Property->format != 32 ||
        xcb_get_property_value_length(Property.get()) != 4 * int(sizeof(uint32_t)) || !Geometry ||
        !Origin)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto* Frame = static_cast<const uint32_t*>(xcb_get_property_value(Property.get()));
    const int Left = int(Frame[0]), Right = int(Frame[1]), Top = int(Frame[2]),
              Bottom = int(Frame[3]);
    // Example: client at root (100, 50), 800x600, extents left 2, right 2, top 30, bottom 2, gives
    // the frame (98, 20, 804, 632) in native pixels.
    const QRect Native(Origin->dst_x - Left, Origin->dst_y - Top, Geometry->width + Left + Right,
                       Geometry->height + Top + Bottom);
    const qreal Ratio = Window->devicePixelRatio();
    // At ratio 2 the rectangle above becomes (49, 10, 402, 316) in Qt's coordinates; toRect rounds
    // any fractions.
    return QRectF(QPointF(Native.topLeft()) / Ratio, QSizeF(Native.size()) / Ratio).toRect();
#else
    Q_UNUSED(Window);
    return std::nullopt;
#endif
}

bool MoveFrame(QWindow* Window, const QPoint& TopLeft) {
#ifdef VORLEX_X11
    xcb_connection_t* Connection = X11Connection();
    if (Connection == nullptr || Window == nullptr || Window->handle() == nullptr)
        return false;
    const auto Id = static_cast<xcb_window_t>(Window->winId());
    const xcb_window_t Root = RootOf(Connection, Id);
    const xcb_atom_t MoveResize = AtomOf(Connection, "_NET_MOVERESIZE_WINDOW");
    if (Root == XCB_WINDOW_NONE || MoveResize == XCB_ATOM_NONE)
        return false;
    // TopLeft is in Qt's coordinates; for example, (10, 20) at ratio 1.5 becomes (15, 30) native
    // pixels.
    const QPoint At = (QPointF(TopLeft) * Window->devicePixelRatio()).toPoint();
    xcb_client_message_event_t Message{};
    Message.response_type = XCB_CLIENT_MESSAGE;
    Message.format = 32;
    Message.window = Id;
    Message.type = MoveResize;
    // North west gravity (the frame's corner), x and y given, from an
    // application.
    Message.data.data32[0] = XCB_GRAVITY_NORTH_WEST | 1U << 8 | 1U << 9 | 1U << 12;
    Message.data.data32[1] = uint32_t(At.x());
    Message.data.data32[2] = uint32_t(At.y());
    // The request goes to the root with the substructure masks, where the window manager listens
    // for it; the window itself would not pass it on.
    xcb_send_event(Connection, 0, Root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&Message));
    // Flushes so the request leaves now; true means only that it was sent, not that the window
    // manager moved the frame.
    xcb_flush(Connection);
    return true;
#else
    Q_UNUSED(Window);
    Q_UNUSED(TopLeft);
    return false;
#endif
}
