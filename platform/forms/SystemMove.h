#pragma once

class QPoint;
class QWindow;

// Asks the window manager to move Window with the pointer, as from the
// press at PressedAt (global): the window keeps its place under the pointer
// from the press on, whatever way the pointer went before the window
// manager took it. False where no window manager takes such a request.
bool StartSystemMove(QWindow* Window, const QPoint& PressedAt);

// Asks the window manager to stop the move of Window that the program
// started (StartSystemMove): when the button went up before the
// window manager took the pointer, it would keep the window on the pointer
// until the next click. Does nothing where the window system offers no such
// request.
void CancelSystemMove(QWindow* Window);
