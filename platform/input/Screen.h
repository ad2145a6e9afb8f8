#pragma once

#include <QSize>
#include <optional>

// The work area of the primary display: the part of the desktop that the
// panels and docked bars leave free. 0 when there is no display.
int ScreenWorkAreaWidth();
int ScreenWorkAreaHeight();

// Makes the work area Size instead of the display's, until called with no
// value (tests).
void SetWorkAreaForTests(std::optional<QSize> Size);
