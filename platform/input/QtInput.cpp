#include "input/QtInput.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace {

bool IsHeld(int VirtualKey) {
    const Qt::KeyboardModifiers Modifiers = QGuiApplication::keyboardModifiers();
    const Qt::MouseButtons Buttons = QGuiApplication::mouseButtons();
    switch (VirtualKey) {
    case VK_LBUTTON:
        return Buttons.testFlag(Qt::LeftButton);
    case VK_RBUTTON:
        return Buttons.testFlag(Qt::RightButton);
    case VK_MBUTTON:
        return Buttons.testFlag(Qt::MiddleButton);
    case VK_SHIFT:
        return Modifiers.testFlag(Qt::ShiftModifier);
    case VK_CONTROL:
        return Modifiers.testFlag(Qt::ControlModifier);
    case VK_MENU:
        return Modifiers.testFlag(Qt::AltModifier);
    default:
        return false;
    }
}

} // namespace

// While the mouse is captured every pointer movement reaches the
// application as an event, so the position read from the windowing system
// stays good until the next mouse event: a drag loop resting between two
// movements asks the server nothing.
class TQtInput::TPointerWatch : public QObject {
public:
    QPoint Position() {
        if (FStale)
            FPosition = QCursor::pos();
        FStale = false;
        return FPosition;
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        switch (Event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Enter:
        case QEvent::Leave:
            FStale = true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPoint FPosition;
    bool FStale = true;
};

TQtInput::TQtInput() = default;

TQtInput::~TQtInput() = default;

QPoint TQtInput::GetCursorPos() {
    return FWatch ? FWatch->Position() : QCursor::pos();
}

short TQtInput::GetKeyState(int VirtualKey) {
    return IsHeld(VirtualKey) ? static_cast<short>(-0x8000) : short{0};
}

void TQtInput::SetCapture(QWidget* Widget) {
    if (Widget == nullptr)
        return;
    Widget->grabMouse();
    FWatch = std::make_unique<TPointerWatch>();
    QCoreApplication::instance()->installEventFilter(FWatch.get());
}

void TQtInput::ReleaseCapture() {
    FWatch.reset();
    if (QWidget* Grabber = QWidget::mouseGrabber())
        Grabber->releaseMouse();
}

void TQtInput::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TQtInput::WaitForInput(int Milliseconds) {
    // The timer only bounds the wait: any event, input or other, ends it
    // sooner.
    QTimer Tick;
    Tick.setSingleShot(true);
    Tick.start(Milliseconds);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
