/*
 * Gives the width and height of the primary display's work area, or a size that tests set in its
 * place.
 */
#include "input/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The override is a function-local static, so it exists as soon as it is first asked for.
std::optional<QSize>& Override() {
    static std::optional<QSize> Size;
    return Size;
}

QSize WorkArea() {
    if (Override())
        return *Override();
    // Screens can only be queried under a QGuiApplication, so without one the size is 0 x 0.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return {0, 0};
    const QScreen* Primary = QGuiApplication::primaryScreen();
    return Primary != nullptr ? Primary->availableGeometry().size() : QSize(0, 0);
}

} // namespace

int ScreenWorkAreaWidth() {
    return WorkArea().width();
}
int ScreenWorkAreaHeight() {
    return WorkArea().height();
}

void SetWorkAreaForTests(std::optional<QSize> Size) {
    Override() = Size;
}
