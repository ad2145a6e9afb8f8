// The yardstick of the start-up benchmark: a bare Qt window of the main
// window's size, which prints "first-paint <microseconds since the epoch>"
// at its first paint and ends.
#include "FirstPaintProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    QWidget Window;
    Window.setWindowTitle(QStringLiteral("bare_window"));
    Window.resize(816, 730);
    InstallFirstPaintProbe(&Window);
    Window.show();
    return QApplication::exec();
}
