#pragma once

#include "core/Types.h"

// The application-wide cursor. 0 leaves every control's own cursor in force;
// any other number shows that cursor over the whole application.
TCursor ScreenCursor();
void SetScreenCursor(TCursor Value);
