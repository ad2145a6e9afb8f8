#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <vector>

class TJvCaptionButton;

// A frameless top-level window that draws its own caption row: the icon,
// the caption, the caption buttons and the window's own minimize and close
// buttons. The client widget below the row holds the controls. Dragging the
// row moves the window; a press on a button of the row is the button's
// alone. The user can neither resize, maximize nor fill the screen with the
// window, only the program sets its size.
class TCaptionWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int CaptionHeight = 30;
    static constexpr int SystemButtonWidth = 46;
    static constexpr int ButtonGap = 2;

    TCaptionWindow();

    QWidget* Client() const { return FClient; }

    // Shows Button in the caption row, at the place its Position gives.
    void AddCaptionButton(TJvCaptionButton* Button);
    bool HasCaptionButton(const TJvCaptionButton* Button) const;
    QWidget* CaptionButtonWidget(const TJvCaptionButton* Button) const;
    QWidget* CloseButton() const { return FClose; }

    // Places the client area and the buttons for the current size; also
    // while the window is hidden, when Qt sends no resize event.
    void LayoutRows();

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    struct TButtonEntry {
        QPointer<TJvCaptionButton> Button;
        QWidget* Widget;
    };

    QWidget* FClient;
    QWidget* FMinimize;
    QWidget* FClose;
    // The move that a press on the bare caption row starts once the pointer
    // has gone past the drag distance: by the window manager when it offers
    // one, by the window itself otherwise.
    enum class TDrag { None, Pending, System, Manual };
    void EndDrag();

    std::vector<TButtonEntry> FButtons;
    TDrag FDrag = TDrag::None;
    QPoint FPressAt;
    QPoint FDragOffset;
};
