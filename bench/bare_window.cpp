// The yardstick of the start-up benchmark: a bare Qt window of the main
// window's size, which prints "first-paint <microseconds since the epoch>"
// at its first paint and ends.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {

class TBareWindow : public QWidget {
protected:
    bool event(QEvent* Event) override {
        if (Event->type() == QEvent::Paint && !FPainted) {
            FPainted = true;
            // Stamped once the paint has reached the screen.
            QMetaObject::invokeMethod(
                this,
                [] {
                    const auto Now = std::chrono::system_clock::now().time_since_epoch();
                    std::printf(
                        "first-paint %lld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::microseconds>(Now).count()));
                    std::fflush(stdout);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QWidget::event(Event);
    }

private:
    bool FPainted = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    TBareWindow Window;
    Window.setWindowTitle(QStringLiteral("bare_window"));
    Window.resize(816, 730);
    Window.show();
    return QApplication::exec();
}
