#pragma once

#include "widgets/Control.h"

#include <QPointer>

class QScrollBar;

// A vertically scrolling container. It scrolls by moving its child
// controls, so their Top is measured from the top of the visible part. The scrollable height is the
// larger of the visible height and the lowest bottom edge among the children that are not aligned
// to the area. It fills its parent's client area.
class TScrollBox : public TWinControl {
    Q_OBJECT
public:
    explicit TScrollBox(TComponent* AOwner);

    QWidget* ClientWidget() const override;
    void SetParent(TWinControl* AParent) override;

    int ScrollPosition() const;
    void SetScrollPosition(int Value);
    int ScrollRange() const;

    // Recomputes the range and lays out the aligned picture; runs by itself
    // when a child moves or the box changes size.
    void Realign();
    // Scrolls the least that shows Child whole, or its top part when it is
    // taller than the visible part. Runs by itself when a child receives
    // the focus from the keyboard or the program, not from the mouse.
    void ScrollInView(const QWidget* Child);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void MoveChildren(int Delta);

    QWidget* FViewport = nullptr;
    QScrollBar* FBar = nullptr;
    QPointer<QWidget> FParentClient;
    int FPosition = 0;
    bool FAligning = false;
};
