#pragma once

#include <QRect>
#include <optional>

class QWindow;

// The window with the window manager's frame, as the X server and the
// window manager have it now; none when the window is not shown and framed
// (yet), or not on X11. Qt's own margins can be read while the window
// manager is still building the frame, and are then kept for good.
std::optional<QRect> WindowManagerFrame(QWindow* Window);

// Asks the window manager to put the window's frame's top left corner
// there, whatever frame margins Qt holds; false where there is none to ask.
bool MoveFrame(QWindow* Window, const QPoint& TopLeft);
