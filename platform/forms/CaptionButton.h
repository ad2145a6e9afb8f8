#pragma once

#include "core/Component.h"

class TAction;

enum TJvStandardButton { tsbNone, tsbHelp };

// A toggle button drawn in the owning main window's caption row. Position 0
// sits next to the window's own buttons; each step moves it the width of
// one of those buttons plus 2 pixels further left. A left press flips it
// and runs the click at once.
class TJvCaptionButton : public TComponent {
    Q_OBJECT
public:
    explicit TJvCaptionButton(TComponent* AOwner);

    QString Caption() const;
    void SetCaption(const QString& Value) { FCaption = Value; }
    int Position = 0;
    int ButtonWidth = 50;
    bool Toggle = false;
    bool Down = false;
    TJvStandardButton Standard = tsbNone;
    TAction* Action = nullptr;
    TNotifyEvent OnClick;

    // What a left press does: flip when Toggle, then the action or OnClick.
    void Press();
    // Runs once the button has flipped, before the click, so that its look
    // follows at once (the click may open a menu).
    std::function<void()> OnFlip;

private:
    QString FCaption;
};
