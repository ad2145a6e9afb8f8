#pragma once

class QWidget;

// At the first paint of Window (or of a widget inside it), once that paint
// has reached the screen, prints "first-paint <microseconds since the
// epoch>" and ends the program at once.
void InstallFirstPaintProbe(QWidget* Window);
