#include "forms/CaptionButton.h"

#include "forms/ActionList.h"

TJvCaptionButton::TJvCaptionButton(TComponent* AOwner) : TComponent(AOwner) {}

QString TJvCaptionButton::Caption() const {
    // A bound action lends its caption, as it does to a menu entry.
    if (Action != nullptr)
        return Action->Caption;
    return FCaption;
}

void TJvCaptionButton::Press() {
    if (Toggle) {
        Down = !Down;
        if (OnFlip)
            OnFlip();
    }
    if (Action != nullptr)
        Action->Execute();
    else if (OnClick)
        OnClick(this);
}
