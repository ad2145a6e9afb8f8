#include "forms/Form.h"

#include "widgets/Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace {

// How long a size from outside waits before it is turned back: a window
// manager may tell the size of a state before the state itself.
constexpr std::chrono::milliseconds StateWait(250);

// Maximized or full screen: the window turns the state back itself (see
// TCaptionWindow), and the window manager then gives back the place and
// the size it had; a size set meanwhile would keep the state's place.
bool Overridden(const QWidget* Window) {
    return (Window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

} // namespace

TForm::TForm(TComponent* AOwner, QWidget* AWindow, QWidget* AClient)
    : TWinControl(AOwner, AWindow != nullptr ? AWindow : new QWidget),
      FClient(AClient != nullptr ? AClient : Widget()) {}

TForm::~TForm() = default;

QRect TForm::OuterBounds() const {
    const QRect Frame = Widget()->frameGeometry();
    // Minimized from the maximized state, the window still holds the
    // maximized bounds; the restored ones are its normal geometry.
    const QRect Normal = Widget()->normalGeometry();
    if (!Widget()->isMinimized() || !Normal.isValid())
        return Frame;
    const QRect Inner = Widget()->geometry();
    return Normal.adjusted(Frame.left() - Inner.left(), Frame.top() - Inner.top(),
                           Frame.right() - Inner.right(), Frame.bottom() - Inner.bottom());
}

int TForm::Left() const {
    return OuterBounds().left();
}
int TForm::Top() const {
    return OuterBounds().top();
}
int TForm::Width() const {
    return OuterBounds().width();
}
int TForm::Height() const {
    return OuterBounds().height();
}

bool TForm::PlacedByProgram() const {
    return Widget()->testAttribute(Qt::WA_Moved);
}

void TForm::SetLeft(int Value) {
    if (!PlacedByProgram() && Value == Left())
        return;
    TControl::SetLeft(Value);
}

void TForm::SetTop(int Value) {
    if (!PlacedByProgram() && Value == Top())
        return;
    TControl::SetTop(Value);
}

void TForm::ResizeWindow(int AWidth, int AHeight) {
    QWidget* Window = Widget();
    if (Window->minimumSize() == Window->maximumSize())
        Window->setFixedSize(AWidth, AHeight);
    else
        Window->resize(AWidth, AHeight);
    WindowResized();
}

void TForm::HoldFixedSize() {
    QWidget* Window = Widget();
    const QSize Fixed = Window->minimumSize();
    if (Fixed != Window->maximumSize() || Window->size() == Fixed || Overridden(Window))
        return;
    // A window manager that gives the same size again at once insists (a
    // tiling one): it keeps it, rather than the two taking turns for good.
    if (Window->size() == FRefusedSize && !FRefusedUntil.hasExpired())
        return;
    FRefusedSize = Window->size();
    FRefusedUntil.setRemainingTime(1000);
    QTimer::singleShot(StateWait, Window, [Window] {
        if (Window->minimumSize() == Window->maximumSize() && !Overridden(Window))
            Window->resize(Window->minimumSize());
    });
}

void TForm::SetWidth(int Value) {
    const int Frame = Widget()->frameGeometry().width() - Widget()->width();
    ResizeWindow(Value - Frame, Widget()->height());
}

void TForm::SetHeight(int Value) {
    const int Frame = Widget()->frameGeometry().height() - Widget()->height();
    ResizeWindow(Widget()->width(), Value - Frame);
}

TForm::TPlacement TForm::Placement() const {
    return {OuterBounds(), PlacedByProgram()};
}

void TForm::SetPlacement(const TPlacement& Value) {
    SetWidth(Value.Bounds.width());
    SetHeight(Value.Bounds.height());
    if (Value.Stated) {
        SetLeft(Value.Bounds.left());
        SetTop(Value.Bounds.top());
        return;
    }
    Widget()->move(Value.Bounds.topLeft());
    Widget()->setAttribute(Qt::WA_Moved, false);
}

int TForm::ClientWidth() const {
    return FClient->width();
}
int TForm::ClientHeight() const {
    return FClient->height();
}

void TForm::SetClientWidth(int Value) {
    const int Extra = Widget()->width() - FClient->width();
    ResizeWindow(Value + Extra, Widget()->height());
}

void TForm::SetClientHeight(int Value) {
    const int Extra = Widget()->height() - FClient->height();
    ResizeWindow(Widget()->width(), Value + Extra);
}

QString TForm::Caption() const {
    return Widget()->windowTitle();
}
void TForm::SetCaption(const QString& Value) {
    Widget()->setWindowTitle(Value);
}

void TForm::Show() {
    Widget()->show();
}
void TForm::Hide() {
    Widget()->hide();
}

void TForm::Close() {
    TCloseAction Action = caHide;
    if (OnClose)
        OnClose(this, Action);
    if (Action == caNone)
        return;
    if (Application != nullptr && Application->MainForm() == this)
        Application->Terminate();
    else
        Hide();
}

int TForm::ShowModal() {
    Widget()->setWindowModality(Qt::ApplicationModal);
    Widget()->show();
    while (Widget()->isVisible() && (Application == nullptr || !Application->Terminated()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Widget()->setWindowModality(Qt::NonModal);
    return 0;
}

bool TForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Widget()) {
        if (Event->type() == QEvent::Close) {
            // The window's close box goes through Close, so that the close
            // handler decides.
            Event->ignore();
            RunHandler([this] { Close(); });
            return true;
        }
        if (Event->type() == QEvent::Resize)
            HoldFixedSize();
        if (Event->type() == QEvent::Show && !Event->spontaneous() && OnShow) {
            RunHandler([this] { OnShow(this); });
        }
    }
    return TWinControl::eventFilter(Watched, Event);
}

QPoint TForm::ClientOffset() const {
    return FClient->mapTo(Widget(), QPoint());
}
