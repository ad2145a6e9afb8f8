/*
 * Watches every event of the application until the first paint of one window or a widget inside
 * it. It then queues a timestamp print and an immediate exit, so that a start-up can be timed from
 * outside.
 */
#include "FirstPaintProbe.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class TFirstPaintProbe : public QObject {
public:
    // The probe is parented to the window, so it is deleted along with it.
    explicit TFirstPaintProbe(QWidget* Window) : QObject(Window), FWindow(Window) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        auto* Widget = qobject_cast<QWidget*>(Watched);
        if (Event->type() == QEvent::Paint && Widget != nullptr && Widget->window() == FWindow) {
            // The filter is removed at the first match, so later paints queue nothing more.
            qApp->removeEventFilter(this);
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
                    // _Exit skips destructors and exit handlers, so no teardown runs. That is why
                    // stdout is flushed just before it.
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        // The filter never consumes an event, so painting goes on as usual.
        return false;
    }

private:
    QWidget* FWindow;
};

} // namespace

void InstallFirstPaintProbe(QWidget* Window) {
    qApp->installEventFilter(new TFirstPaintProbe(Window));
}
