#pragma once

#include "widgets/Control.h"

#include <QDeadlineTimer>
#include <QSize>

// A window. Left, Top, Width and Height are its outer bounds, frame and
// caption included; ClientWidth and ClientHeight those of its client area.
class TForm : public TWinControl {
    Q_OBJECT
public:
    // AWindow is the top-level widget; AClient the widget holding the
    // controls (the window itself when it has no area of its own around
    // them).
    explicit TForm(TComponent* AOwner, QWidget* AWindow = nullptr, QWidget* AClient = nullptr);
    ~TForm() override;

    QWidget* ClientWidget() const override { return FClient; }

    // A minimized window gives the bounds it has when restored.
    int Left() const override;
    int Top() const override;
    int Width() const override;
    int Height() const override;
    // Until the program places the window, the window manager chooses its
    // place: setting the place it already reports states none.
    void SetLeft(int Value) override;
    void SetTop(int Value) override;
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;

    // The outer bounds, and whether the program has stated the place; set
    // back, a place never stated is again the window manager's to choose.
    struct TPlacement {
        QRect Bounds;
        bool Stated = false;
    };
    TPlacement Placement() const;
    void SetPlacement(const TPlacement& Value);

    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);

    QString Caption() const;
    void SetCaption(const QString& Value);

    int PixelsPerInch() const { return 96; }

    void Show();
    void Hide();
    // Runs OnClose; unless it sets Action to caNone, the window hides, and
    // the main form then ends the application.
    void Close();
    int ShowModal();

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TCloseEvent OnClose;

protected:
    bool IsWindow() const override { return true; }
    // The client area may sit below a caption row of the window's own.
    QPoint ClientOffset() const override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Runs after the form changes its window's size, so that a window
    // laying out its client area itself does so at once, also while hidden.
    virtual void WindowResized() {}

private:
    QRect OuterBounds() const;
    bool PlacedByProgram() const;
    // A window of fixed size takes a new size from the program as its new
    // fixed size; the user still cannot change it.
    void ResizeWindow(int AWidth, int AHeight);
    // Some window managers change a window's size whatever its fixed size
    // (on another program's request): the window goes back to it.
    void HoldFixedSize();

    QWidget* FClient;
    QSize FRefusedSize;
    QDeadlineTimer FRefusedUntil;
};
