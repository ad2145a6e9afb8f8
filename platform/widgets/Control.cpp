/*
 * Wraps one QWidget per control. Geometry, visibility and enabled state read and write that widget
 * directly. Each control installs itself as an event filter on its widget, turns mouse events into
 * its On* handlers, and runs them through RunHandler so that no exception escapes into Qt's
 * dispatch. A TWinControl adds a client widget for children, focus and a stored tab order.
 */
#include "widgets/Control.h"

#include "core/Exceptions.h"
#include "input/Cursors.h"
#include "widgets/Application.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>

// Combines keys and buttons into one set; Ctrl with the left button held gives ssCtrl|ssLeft.
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
    TShiftState Shift = 0;
    if (Modifiers & Qt::ShiftModifier)
        Shift |= ssShift;
    if (Modifiers & Qt::AltModifier)
        Shift |= ssAlt;
    if (Modifiers & Qt::ControlModifier)
        Shift |= ssCtrl;
    if (Buttons & Qt::LeftButton)
        Shift |= ssLeft;
    if (Buttons & Qt::RightButton)
        Shift |= ssRight;
    if (Buttons & Qt::MiddleButton)
        Shift |= ssMiddle;
    return Shift;
}

namespace {

// Any button other than right or middle, including no button, maps to mbLeft.
TMouseButton MouseButtonOf(Qt::MouseButton Button) {
    switch (Button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

} // namespace

TControl::TControl(TComponent* AOwner, QWidget* AWidget) : TComponent(AOwner), FWidget(AWidget) {
    FWidget->installEventFilter(this);
    // With tracking on, MouseMove arrives even when no button is held.
    FWidget->setMouseTracking(true);
}

TControl::~TControl() {
    // FWidget is a QPointer, so if Qt has already deleted the widget, data() is null and the
    // delete does nothing.
    delete FWidget.data();
}

void TControl::SetParent(TWinControl* AParent) {
    FParent = AParent;
    // Reparenting a QWidget hides it, so the earlier visibility is recorded and restored. A
    // control moved to no parent stays hidden.
    const bool WasVisible = !FWidget->isHidden();
    FWidget->setParent(AParent != nullptr ? AParent->ClientWidget() : nullptr);
    if (AParent != nullptr && WasVisible)
        FWidget->show();
}

int TControl::Left() const {
    return FWidget->x();
}
int TControl::Top() const {
    return FWidget->y();
}
int TControl::Width() const {
    return FWidget->width();
}
int TControl::Height() const {
    return FWidget->height();
}

// Each setter keeps the other coordinate or dimension as it is.
void TControl::SetLeft(int Value) {
    FWidget->move(Value, FWidget->y());
}
void TControl::SetTop(int Value) {
    FWidget->move(FWidget->x(), Value);
}
void TControl::SetWidth(int Value) {
    FWidget->resize(Value, FWidget->height());
}
void TControl::SetHeight(int Value) {
    FWidget->resize(FWidget->width(), Value);
}

// Goes through the four virtual setters, so a subclass's overrides apply here too.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    SetLeft(ALeft);
    SetTop(ATop);
    SetWidth(AWidth);
    SetHeight(AHeight);
}

QPoint TControl::ClientOrigin() const {
    // A control with no parent that is not a window has no client origin and throws. Otherwise a
    // widget at screen (100, 50) with ClientOffset (4, 23) gives (104, 73).
    if (FParent == nullptr && !IsWindow())
        throw EInvalidOperation(
            QStringLiteral("Le contrôle '%1' n'a pas de fenêtre parente").arg(Name()));
    return FWidget->mapToGlobal(ClientOffset());
}

QPoint TControl::ScreenToClient(const QPoint& Point) const {
    // With origin (104, 73), the screen point (150, 100) gives client point (46, 27).
    return Point - ClientOrigin();
}

// The widget whose cursor shows over the control: a scroll area's viewport
// covers it and has a cursor of its own (the text cursor of a memo).
static QWidget* CursorWidget(QWidget* Widget) {
    if (auto* Area = qobject_cast<QAbstractScrollArea*>(Widget))
        return Area->viewport();
    return Widget;
}

void TControl::SetCursor(TCursor Value) {
    if (FCursor == Value)
        return;
    // A memo's viewport, not the memo itself, is the widget whose cursor shows.
    QWidget* Target = CursorWidget(FWidget);
    // No override gives back the widget's own cursor (an edit's text
    // cursor), not its parent's.
    if (FCursor == crDefault)
        FOwnCursor = Target->testAttribute(Qt::WA_SetCursor)
                         ? std::optional<QCursor>(Target->cursor())
                         : std::nullopt;
    FCursor = Value;
    if (Value != crDefault)
        Target->setCursor(CursorShapeOf(Value));
    else if (FOwnCursor)
        Target->setCursor(*FOwnCursor);
    else
        Target->unsetCursor();
}

bool TControl::Visible() const {
    return !FWidget->isHidden();
}
void TControl::SetVisible(bool Value) {
    FWidget->setVisible(Value);
}
bool TControl::Enabled() const {
    return FWidget->isEnabled();
}
void TControl::SetEnabled(bool Value) {
    FWidget->setEnabled(Value);
}

bool TControl::eventFilter(QObject* Watched, QEvent* Event) {
    // Events of other objects pass untouched.
    if (Watched != FWidget)
        return false;
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        if (!OnMouseDown)
            return false;
        auto* Mouse = static_cast<QMouseEvent*>(Event);
        const QPoint Pos = Mouse->position().toPoint();
        const TShiftState Shift = ShiftStateOf(Mouse->modifiers(), Mouse->buttons());
        const TMouseButton Button = MouseButtonOf(Mouse->button());
        // The widget handles the press as an ordinary click first (focus,
        // caret), then the handler runs.
        FWidget->removeEventFilter(this);
        QCoreApplication::sendEvent(FWidget, Event);
        if (FWidget)
            FWidget->installEventFilter(this);
        // Copying the handler keeps the call intact if the handler reassigns OnMouseDown. True is
        // returned because the widget has already had the press once.
        const TMouseEvent Handler = OnMouseDown;
        RunHandler([&] { Handler(this, Button, Shift, Pos.x(), Pos.y()); });
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* Mouse = static_cast<QMouseEvent*>(Event);
        if (OnMouseUp) {
            const QPoint Pos = Mouse->position().toPoint();
            RunHandler([&] {
                OnMouseUp(this, MouseButtonOf(Mouse->button()),
                          ShiftStateOf(Mouse->modifiers(), Mouse->buttons()), Pos.x(), Pos.y());
            });
        }
        // A click is a left-button release inside the widget's rectangle, run after OnMouseUp.
        // Returning false still lets the widget handle the release.
        if (OnClick && Mouse->button() == Qt::LeftButton &&
            FWidget->rect().contains(Mouse->position().toPoint()))
            RunHandler([this] { OnClick(this); });
        return false;
    }
    case QEvent::MouseMove: {
        if (OnMouseMove) {
            auto* Mouse = static_cast<QMouseEvent*>(Event);
            const QPoint Pos = Mouse->position().toPoint();
            RunHandler([&] {
                OnMouseMove(this, ShiftStateOf(Mouse->modifiers(), Mouse->buttons()), Pos.x(),
                            Pos.y());
            });
        }
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        // The double click is consumed only when OnDblClick takes it; otherwise the widget gets
        // it.
        if (OnDblClick && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
            RunHandler([this] { OnDblClick(this); });
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void TWinControl::SetFocus() {
    // OtherFocusReason marks the focus change as coming from the program rather than from the
    // keyboard or mouse.
    Widget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
    return Widget()->hasFocus();
}
