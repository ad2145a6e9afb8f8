/*
 * Keeps the chosen cursor number in a file-level variable and mirrors it on Qt's override-cursor
 * stack, which this code keeps at one entry at most.
 */
#include "input/AppCursor.h"

#include "input/Cursors.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

TCursor CurrentCursor = crDefault;

} // namespace

TCursor ScreenCursor() {
    return CurrentCursor;
}

void SetScreenCursor(TCursor Value) {
    CurrentCursor = Value;
    if (Value == crDefault) {
        // Pops every override, including any pushed elsewhere, so the controls' own cursors show
        // again.
        while (QGuiApplication::overrideCursor() != nullptr)
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    const QCursor Shape(CursorShapeOf(Value));
    // Changing the top override instead of pushing another keeps repeated calls from stacking
    // entries.
    if (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::changeOverrideCursor(Shape);
    else
        QGuiApplication::setOverrideCursor(Shape);
}
