/*
 * Looks up Qt's X server connection, a window's root and an atom by name. A failed lookup gives
 * null or NONE, and each lookup waits for the server's reply.
 */
#include "forms/X11.h"

#ifdef VORLEX_X11
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

xcb_connection_t* X11Connection() {
    auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return X11 != nullptr && QGuiApplication::platformName() == QLatin1String("xcb")
               ? X11->connection()
               : nullptr;
}

xcb_window_t RootOf(xcb_connection_t* Connection, xcb_window_t Window) {
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> Reply(
        xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Window), nullptr), &free);
    // A failed request gives a null reply, hence NONE.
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
#endif
