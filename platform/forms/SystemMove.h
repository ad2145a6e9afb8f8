#pragma once

class QWindow;

// Asks the window manager to stop the move of Window that the program
// started (QWindow::startSystemMove): when the button went up before the
// window manager took the pointer, it would keep the window on the pointer
// until the next click. Does nothing where the window system offers no such
// request.
void CancelSystemMove(QWindow* Window);
