#pragma once

// Small helpers over the X server connection Qt's xcb platform holds; only
// built where the program runs on X11.
#if defined(VORLEX_HAVE_XCB)
#include <QtGui/qtguiglobal.h>
#if QT_CONFIG(xcb)
#define VORLEX_X11 1
#include <xcb/xcb.h>

// Null on another platform, also one that offers the X11 interface without
// a display (offscreen).
xcb_connection_t* X11Connection();

xcb_window_t RootOf(xcb_connection_t* Connection, xcb_window_t Window);

xcb_atom_t AtomOf(xcb_connection_t* Connection, const char* Name);
#endif
#endif
