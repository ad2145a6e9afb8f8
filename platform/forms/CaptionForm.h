#pragma once

#include "forms/Form.h"

class TCaptionWindow;

// A main window drawing its own caption row (see TCaptionWindow); its
// caption buttons are the TJvCaptionButton components it owns.
class TCaptionForm : public TForm {
    Q_OBJECT
public:
    explicit TCaptionForm(TComponent* AOwner);

    TCaptionWindow* CaptionWindow() const { return FCaptionWindow; }
    // Places the caption buttons owned by the form in the caption row; runs
    // by itself when the window is shown.
    void RegisterCaptionButtons();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void WindowResized() override;

private:
    TCaptionForm(TComponent* AOwner, TCaptionWindow* Window);

    TCaptionWindow* FCaptionWindow;
};
