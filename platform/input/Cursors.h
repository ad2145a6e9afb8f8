#pragma once

#include "core/Types.h"

#include <Qt>

// Maps the signed cursor numbers to Qt's shapes; crDefault has no shape of
// its own (it means "no override").
Qt::CursorShape CursorShapeOf(TCursor Cursor);
