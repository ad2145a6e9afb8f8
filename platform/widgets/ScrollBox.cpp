/*
 * Implements a vertical scroll box that scrolls by moving the viewport's children, not by moving a
 * canvas. The control's widget holds the viewport with a flat scroll bar to its right. Realign
 * fits the box to its parent's client rect, computes the range from the children, and shows the
 * bar only when that range exceeds the visible height. The event filter watches the viewport, each
 * widget child and the parent client: it realigns on geometry changes, forwards wheel turns to the
 * bar and scrolls keyboard-focused children into view. FAligning blocks re-entry, since moving
 * children raises Move events that would call Realign again.
 */
#include "widgets/ScrollBox.h"

#include "widgets/Image.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QScrollBar>
#include <algorithm>

namespace {

// Must equal the 12px width in the style sheet, because Realign reserves exactly this many pixels
// for the bar.
constexpr int BarWidth = 12;

const char* const FlatBarStyle =
    "QScrollBar:vertical { background: #f0f0f0; width: 12px; margin: 0; border: none; }"
    "QScrollBar::handle:vertical { background: #c8c8c8; min-height: 24px; }"
    "QScrollBar::handle:vertical:hover { background: #a8a8a8; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

// The aligned picture covers the area; the other children scroll.
bool IsAligned(const QWidget* Child) {
    return dynamic_cast<const TPictureView*>(Child) != nullptr;
}

} // namespace

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner, new QWidget) {
    // The control already filters its widget's events: the parts are made
    // here, once the members they touch exist, and the filter waits for
    // the bar, made last.
    FViewport = new QWidget(Widget());
    FBar = new QScrollBar(Qt::Vertical, Widget());
    FViewport->installEventFilter(this);
    FViewport->setMouseTracking(true);
    FBar->setStyleSheet(QLatin1String(FlatBarStyle));
    // Each arrow or wheel step scrolls 16 pixels.
    FBar->setSingleStep(16);
    FBar->hide();
    // Dragging the bar goes through SetScrollPosition, which clamps the value and moves the
    // children.
    connect(FBar, &QScrollBar::valueChanged, this, [this](int Value) { SetScrollPosition(Value); });
    Realign();
}

QWidget* TScrollBox::ClientWidget() const {
    return FViewport;
}

void TScrollBox::SetParent(TWinControl* AParent) {
    TWinControl::SetParent(AParent);
    if (FParentClient)
        FParentClient->removeEventFilter(this);
    // Being a QPointer, this becomes null if the parent's client widget is destroyed, so a dead
    // widget is never asked to remove the filter.
    FParentClient = AParent != nullptr ? AParent->ClientWidget() : nullptr;
    if (FParentClient)
        FParentClient->installEventFilter(this);
    Realign();
}

int TScrollBox::ScrollPosition() const {
    return FPosition;
}

// Children's y is measured from the visible top, so adding FPosition gives their bottom in content
// terms. Example: height 200, position 50, child at y 100 and 300 high gives a range of 450.
// Hidden children and the aligned picture do not count.
int TScrollBox::ScrollRange() const {
    int Range = Widget()->height();
    for (QObject* Object : FViewport->children()) {
        if (!Object->isWidgetType())
            continue;
        auto* Child = static_cast<QWidget*>(Object);
        if (!Child->isHidden() && !IsAligned(Child))
            Range = std::max(Range, Child->y() + Child->height() + FPosition);
    }
    return Range;
}

void TScrollBox::SetScrollPosition(int Value) {
    // With range 450 and height 200, positions are clamped to 0..250.
    const int Limit = std::max(0, ScrollRange() - Widget()->height());
    Value = std::clamp(Value, 0, Limit);
    if (Value == FPosition)
        return;
    // Scrolling from 50 to 120 moves each child up by 70.
    MoveChildren(FPosition - Value);
    FPosition = Value;
    Realign();
}

void TScrollBox::MoveChildren(int Delta) {
    // The previous flag is restored rather than cleared, so a call from inside Realign leaves it
    // set.
    const bool Was = FAligning;
    FAligning = true;
    for (QObject* Object : FViewport->children()) {
        if (!Object->isWidgetType())
            continue;
        auto* Child = static_cast<QWidget*>(Object);
        if (!IsAligned(Child))
            Child->move(Child->x(), Child->y() + Delta);
    }
    FAligning = Was;
}

void TScrollBox::Realign() {
    if (FAligning)
        return;
    FAligning = true;
    // The geometry is set only when it differs, so the box's own Resize event does not keep
    // re-entering.
    if (FParentClient && Widget()->geometry() != FParentClient->rect())
        Widget()->setGeometry(FParentClient->rect());
    const int Visible = Widget()->height();
    const int Range = ScrollRange();
    const bool NeedBar = Range > Visible;
    const int ClientWidth = std::max(0, Widget()->width() - (NeedBar ? BarWidth : 0));
    FViewport->setGeometry(0, 0, ClientWidth, Visible);
    FBar->setGeometry(ClientWidth, 0, BarWidth, Visible);
    FBar->setVisible(NeedBar);
    // A range that shrank below the scrolled part pulls the children back.
    const int Limit = Range - Visible;
    if (FPosition > Limit) {
        MoveChildren(FPosition - Limit);
        FPosition = Limit;
    }
    {
        // Blocking the bar's signals stops valueChanged from calling SetScrollPosition back in the
        // middle of the layout.
        const QSignalBlocker Blocker(FBar);
        FBar->setRange(0, Limit);
        FBar->setPageStep(Visible);
        FBar->setValue(FPosition);
    }
    for (QObject* Object : FViewport->children()) {
        if (Object->isWidgetType() && IsAligned(static_cast<QWidget*>(Object)))
            static_cast<QWidget*>(Object)->setGeometry(0, -FPosition, ClientWidth, Range);
    }
    FAligning = false;
}

void TScrollBox::ScrollInView(const QWidget* Child) {
    const int Visible = FViewport->height();
    const int Top = Child->y();
    // Example: visible 200, child at top 180 and 50 high gives bottom 230, so it scrolls by 30. A
    // child taller than the view counts as only the view's height, so its top lands at the top.
    const int Bottom = Top + std::min(Child->height(), Visible);
    if (Top < 0)
        SetScrollPosition(FPosition + Top);
    else if (Bottom > Visible)
        SetScrollPosition(FPosition + Bottom - Visible);
}

bool TScrollBox::eventFilter(QObject* Watched, QEvent* Event) {
    // The base constructor already filters events before the bar exists, and until then events
    // pass straight on.
    if (FBar == nullptr)
        return TWinControl::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::FocusIn: {
        // Typed text never lands out of sight; a click already sees its
        // field, and a press may start a drag that must not scroll.
        const Qt::FocusReason Reason = static_cast<QFocusEvent*>(Event)->reason();
        if (Watched->parent() == FViewport && Watched->isWidgetType() &&
            Reason != Qt::MouseFocusReason && Reason != Qt::ActiveWindowFocusReason &&
            Reason != Qt::PopupFocusReason)
            ScrollInView(static_cast<QWidget*>(Watched));
        break;
    }
    case QEvent::ChildAdded:
        // New widget children get the filter too, so their moves and focus changes reach Realign
        // and ScrollInView.
        if (Watched == FViewport && static_cast<QChildEvent*>(Event)->child()->isWidgetType()) {
            static_cast<QChildEvent*>(Event)->child()->installEventFilter(this);
            Realign();
        }
        break;
    case QEvent::ChildRemoved:
        // The child may be in its destructor: only our own layout is touched.
        if (Watched == FViewport)
            Realign();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The parent client's resizes change the box's geometry, and a child's moves change the
        // range.
        if (Watched == Widget() || Watched == FParentClient ||
            (Watched->parent() == FViewport && Watched->isWidgetType()))
            Realign();
        break;
    case QEvent::Wheel:
        // Over the viewport the wheel drives the bar's steps, and returning true stops further
        // handling. With the bar hidden, the wheel is left to normal propagation.
        if (Watched == FViewport && FBar->isVisible()) {
            QCoreApplication::sendEvent(FBar, Event);
            return true;
        }
        break;
    default:
        break;
    }
    return TWinControl::eventFilter(Watched, Event);
}
