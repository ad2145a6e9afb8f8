#pragma once

#include "core/Component.h"

#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <optional>

class TWinControl;

// A control shows itself through one Qt widget. Left, Top, Width and Height
// are the outer bounds in the parent's client coordinates, each changed on
// its own.
class TControl : public TComponent {
    Q_OBJECT
public:
    TControl(TComponent* AOwner, QWidget* AWidget);
    ~TControl() override;

    QWidget* Widget() const { return FWidget; }

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);

    virtual int Left() const;
    virtual int Top() const;
    virtual int Width() const;
    virtual int Height() const;
    virtual void SetLeft(int Value);
    virtual void SetTop(int Value);
    virtual void SetWidth(int Value);
    virtual void SetHeight(int Value);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    // Screen position of the top-left pixel of the client area (inside the
    // frame, when the control has one).
    QPoint ClientOrigin() const;
    QPoint ScreenToClient(const QPoint& Point) const;

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);

    bool Visible() const;
    void SetVisible(bool Value);
    bool Enabled() const;
    void SetEnabled(bool Value);

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    // Offset of the client area from the outer top-left corner.
    virtual QPoint ClientOffset() const { return {}; }
    // A form is a window of its own and needs no parent.
    virtual bool IsWindow() const { return false; }
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QPointer<QWidget> FWidget;
    TWinControl* FParent = nullptr;
    TCursor FCursor = crDefault;
    std::optional<QCursor> FOwnCursor;
};

// A control with a window of its own, which can hold other controls.
class TWinControl : public TControl {
    Q_OBJECT
public:
    using TControl::TControl;

    // The widget that child controls are placed in.
    virtual QWidget* ClientWidget() const { return Widget(); }

    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }

    void SetFocus();
    bool Focused() const;

    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int Value) { FTabOrder = Value; }

private:
    bool FDoubleBuffered = false;
    int FTabOrder = -1;
};

// A control without a window of its own (a picture, for instance).
class TGraphicControl : public TControl {
    Q_OBJECT
public:
    using TControl::TControl;
};

TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);
