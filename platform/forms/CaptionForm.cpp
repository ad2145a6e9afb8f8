/*
 * A form whose window is a TCaptionWindow and whose client area is that window's client widget.
 * When its widget is shown, the caption buttons it owns are placed in the caption row, and each
 * resize lays the rows out again.
 */
#include "forms/CaptionForm.h"

#include "forms/CaptionButton.h"
#include "forms/CaptionWindow.h"

#include <QEvent>

// The window is built first, so that the private constructor can hand both it and its client
// widget to TForm.
TCaptionForm::TCaptionForm(TComponent* AOwner) : TCaptionForm(AOwner, new TCaptionWindow) {}

TCaptionForm::TCaptionForm(TComponent* AOwner, TCaptionWindow* Window)
    : TForm(AOwner, Window, Window->Client()), FCaptionWindow(Window) {}

void TCaptionForm::RegisterCaptionButtons() {
    for (int I = 0; I < ComponentCount(); ++I)
        if (auto* Button = dynamic_cast<TJvCaptionButton*>(Components(I)))
            FCaptionWindow->AddCaptionButton(Button);
    FCaptionWindow->LayoutRows();
}

bool TCaptionForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Widget() && Event->type() == QEvent::Show)
        RegisterCaptionButtons();
    return TForm::eventFilter(Watched, Event);
}

void TCaptionForm::WindowResized() {
    FCaptionWindow->LayoutRows();
}
