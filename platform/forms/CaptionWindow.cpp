#include "forms/CaptionWindow.h"

#include "forms/CaptionButton.h"
#include "widgets/Application.h"

#include "forms/SystemMove.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QWindow>
#include <algorithm>

namespace {

const QColor CaptionBack(Qt::white);
const QColor CaptionText(Qt::black);
const QColor HoverBack(0xe5, 0xe5, 0xe5);
const QColor CloseHoverBack(0xe8, 0x11, 0x23);

// One of the window's own buttons: minimize or close.
class TSystemButton : public QWidget {
public:
    enum TKind { Minimize, Close };

    TSystemButton(TKind Kind, QWidget* Parent) : QWidget(Parent), FKind(Kind) {
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter Painter(this);
        const bool Hover = underMouse();
        QColor Glyph = CaptionText;
        if (Hover) {
            Painter.fillRect(rect(), FKind == Close ? CloseHoverBack : HoverBack);
            if (FKind == Close)
                Glyph = Qt::white;
        }
        Painter.setPen(QPen(Glyph, 1));
        const QPoint C = rect().center();
        if (FKind == Minimize) {
            Painter.drawLine(C.x() - 5, C.y(), C.x() + 5, C.y());
        } else {
            Painter.setRenderHint(QPainter::Antialiasing);
            Painter.drawLine(QPointF(C.x() - 5, C.y() - 5), QPointF(C.x() + 5, C.y() + 5));
            Painter.drawLine(QPointF(C.x() - 5, C.y() + 5), QPointF(C.x() + 5, C.y() - 5));
        }
    }

    // The press is the button's: it never reaches the caption row, whose
    // press would start a move.
    void mousePressEvent(QMouseEvent* Event) override {
        FPressed = Event->button() == Qt::LeftButton;
    }

    void mouseReleaseEvent(QMouseEvent* Event) override {
        const bool Pressed = FPressed;
        FPressed = false;
        if (!Pressed || Event->button() != Qt::LeftButton ||
            !rect().contains(Event->position().toPoint()))
            return;
        if (FKind == Minimize)
            window()->showMinimized();
        else
            window()->close();
    }

    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    TKind FKind;
    bool FPressed = false;
};

// A caption button: toggle look, the click runs on the press.
class TCaptionButtonWidget : public QWidget {
public:
    TCaptionButtonWidget(TJvCaptionButton* Button, QWidget* Parent)
        : QWidget(Parent), FButton(Button) {
        setFocusPolicy(Qt::NoFocus);
        QFont Small(QStringLiteral("Tahoma"));
        Small.setPointSize(8);
        setFont(Small);
        Button->OnFlip = [this] { update(); };
    }

    ~TCaptionButtonWidget() override {
        if (FButton)
            FButton->OnFlip = nullptr;
    }

    TCaptionButtonWidget(const TCaptionButtonWidget&) = delete;
    TCaptionButtonWidget& operator=(const TCaptionButtonWidget&) = delete;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!FButton)
            return;
        QPainter Painter(this);
        const bool Down = FButton->Down;
        const QRect Box = rect().adjusted(0, 0, -1, -1);
        Painter.fillRect(rect(), Down ? QColor(0xcc, 0xe4, 0xf7) : QColor(0xe1, 0xe1, 0xe1));
        Painter.setPen(Down ? QColor(0x00, 0x54, 0x99) : QColor(0xad, 0xad, 0xad));
        Painter.drawRect(Box);
        Painter.setPen(CaptionText);
        const QRect TextBox = Down ? rect().translated(1, 1) : rect();
        if (FButton->Standard == tsbHelp) {
            QFont Glyph = font();
            Glyph.setBold(true);
            Glyph.setPointSize(10);
            Painter.setFont(Glyph);
            Painter.drawText(TextBox, Qt::AlignCenter, QStringLiteral("?"));
        } else {
            Painter.drawText(TextBox, Qt::AlignCenter | Qt::TextShowMnemonic, FButton->Caption());
        }
    }

    void mousePressEvent(QMouseEvent* Event) override {
        if (Event->button() != Qt::LeftButton || !FButton)
            return;
        const QPointer<QWidget> Self(this);
        TJvCaptionButton* Button = FButton;
        RunHandler([Button] { Button->Press(); });
        if (Self)
            update();
    }

private:
    QPointer<TJvCaptionButton> FButton;
};

} // namespace

TCaptionWindow::TCaptionWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FClient(new QWidget(this)), FMinimize(new TSystemButton(TSystemButton::Minimize, this)),
      FClose(new TSystemButton(TSystemButton::Close, this)) {
    QPalette White = FClient->palette();
    White.setColor(QPalette::Window, Qt::white);
    FClient->setPalette(White);
    FClient->setAutoFillBackground(true);
    // The window manager offers neither resize nor maximize for a window
    // of fixed size; the program still sets its size (TForm).
    setFixedSize(400, CaptionHeight + 300);
    LayoutRows();
}

void TCaptionWindow::AddCaptionButton(TJvCaptionButton* Button) {
    if (HasCaptionButton(Button))
        return;
    auto* Widget = new TCaptionButtonWidget(Button, this);
    FButtons.push_back({Button, Widget});
    connect(Button, &QObject::destroyed, Widget, &QObject::deleteLater);
    Widget->show();
    LayoutRows();
}

bool TCaptionWindow::HasCaptionButton(const TJvCaptionButton* Button) const {
    return CaptionButtonWidget(Button) != nullptr;
}

QWidget* TCaptionWindow::CaptionButtonWidget(const TJvCaptionButton* Button) const {
    for (const TButtonEntry& Entry : FButtons)
        if (Entry.Button == Button)
            return Entry.Widget;
    return nullptr;
}

void TCaptionWindow::LayoutRows() {
    const int W = width();
    FClient->setGeometry(0, CaptionHeight, W, std::max(0, height() - CaptionHeight));
    FClose->setGeometry(W - SystemButtonWidth, 0, SystemButtonWidth, CaptionHeight);
    FMinimize->setGeometry(W - 2 * SystemButtonWidth, 0, SystemButtonWidth, CaptionHeight);
    // Position 0 sits next to the window's own buttons; each step is one
    // of the window's own button widths plus the gap further left, whatever
    // the caption button's own width.
    const int Right = W - 2 * SystemButtonWidth - ButtonGap;
    for (const TButtonEntry& Entry : FButtons) {
        if (!Entry.Button)
            continue;
        const int Width = Entry.Button->ButtonWidth;
        const int X = Right - Width - Entry.Button->Position * (SystemButtonWidth + ButtonGap);
        Entry.Widget->setGeometry(X, 3, Width, CaptionHeight - 6);
        Entry.Widget->update();
    }
    update(0, 0, W, CaptionHeight);
}

void TCaptionWindow::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    LayoutRows();
}

void TCaptionWindow::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    LayoutRows();
}

void TCaptionWindow::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // No move outlives a minimize, a restore or the loss of the focus.
    if (Event->type() == QEvent::WindowStateChange ||
        (Event->type() == QEvent::ActivationChange && !isActiveWindow()))
        EndDrag();
    if (Event->type() == QEvent::WindowTitleChange || Event->type() == QEvent::WindowIconChange)
        update(0, 0, width(), CaptionHeight);
    // Some window managers offer full screen, or maximize, whatever the
    // window's fixed size: the window goes back to the size it was given.
    const Qt::WindowStates Refused = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (Event->type() == QEvent::WindowStateChange && (windowState() & Refused))
        setWindowState(windowState() & ~Refused);
}

void TCaptionWindow::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.fillRect(0, 0, width(), CaptionHeight, CaptionBack);
    int X = 8;
    const QIcon Icon = windowIcon();
    if (!Icon.isNull()) {
        Icon.paint(&Painter, X, (CaptionHeight - 16) / 2, 16, 16);
        X += 16 + 8;
    }
    int Limit = FMinimize->x();
    for (const TButtonEntry& Entry : FButtons)
        if (Entry.Button)
            Limit = std::min(Limit, Entry.Widget->x());
    const QRect TextBox(X, 0, std::max(0, Limit - X - 4), CaptionHeight);
    Painter.setPen(CaptionText);
    Painter.drawText(TextBox, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(windowTitle(), Qt::ElideRight, TextBox.width()));
}

void TCaptionWindow::mousePressEvent(QMouseEvent* Event) {
    EndDrag();
    const QPoint At = Event->position().toPoint();
    // Only the bare row: a button that let its press through still owns it.
    if (Event->button() != Qt::LeftButton || At.y() >= CaptionHeight || childAt(At) != nullptr)
        return QWidget::mousePressEvent(Event);
    // Nothing moves until the pointer has gone past the drag distance: a
    // window manager asked for a move on the press alone may start it after
    // the release and keep the window on the pointer until the next click.
    FDrag = TDrag::Pending;
    FPressAt = Event->globalPosition().toPoint();
    FDragOffset = FPressAt - pos();
}

void TCaptionWindow::mouseMoveEvent(QMouseEvent* Event) {
    if (FDrag == TDrag::None || FDrag == TDrag::System)
        return QWidget::mouseMoveEvent(Event);
    // A release that went elsewhere ends the move all the same.
    if (!(Event->buttons() & Qt::LeftButton)) {
        EndDrag();
        return QWidget::mouseMoveEvent(Event);
    }
    const QPoint Pointer = Event->globalPosition().toPoint();
    if (FDrag == TDrag::Pending &&
        (Pointer - FPressAt).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return;
    // The window manager moves the window when there is one, from the
    // press on; without one the window follows the pointer itself.
    if (FDrag == TDrag::Pending && StartSystemMove(windowHandle(), FPressAt)) {
        FDrag = TDrag::System;
        return;
    }
    FDrag = TDrag::Manual;
    move(Pointer - FDragOffset);
}

void TCaptionWindow::mouseReleaseEvent(QMouseEvent* Event) {
    if (FDrag == TDrag::None || Event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(Event);
    // The window manager takes the release of its own moves: one that
    // reaches the window came before the window manager took the pointer,
    // which would then keep the window on the pointer until the next click.
    if (FDrag == TDrag::System)
        CancelSystemMove(windowHandle());
    EndDrag();
}

void TCaptionWindow::hideEvent(QHideEvent* Event) {
    EndDrag();
    QWidget::hideEvent(Event);
}

void TCaptionWindow::EndDrag() {
    FDrag = TDrag::None;
}

void TCaptionWindow::contextMenuEvent(QContextMenuEvent* Event) {
    // The caption row has no menu of the window's.
    if (Event->pos().y() < CaptionHeight)
        Event->accept();
    else
        QWidget::contextMenuEvent(Event);
}
