#pragma once

#include "core/Component.h"

#include <functional>

class QAction;
class TAction;

// A menu entry. Setting Checked only changes the tick; a click flips it
// first when AutoCheck is on, then runs the action or the click handler.
class TMenuItem : public TComponent {
    Q_OBJECT
public:
    using TComponent::TComponent;

    QString Caption() const;
    void SetCaption(const QString& Value) { FCaption = Value; }
    bool IsLine() const { return FCaption == QLatin1String("-"); }

    bool Checked() const { return FChecked; }
    void SetChecked(bool Value) { FChecked = Value; }
    bool AutoCheck = false;
    bool Enabled = true;
    bool Default = false;
    bool Visible = true;

    TAction* Action() const { return FAction; }
    void SetAction(TAction* Value) { FAction = Value; }
    // The shortcut shown beside the caption (the action's).
    QString ShortCutText() const;

    TNotifyEvent OnClick;

    void Add(TMenuItem* Item);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    TMenuItem* ParentItem() const { return FParentItem; }

    // What choosing the entry in its menu does.
    void Click();

private:
    QString FCaption;
    bool FChecked = false;
    TAction* FAction = nullptr;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParentItem = nullptr;
};
