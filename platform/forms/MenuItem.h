#pragma once

#include "Component.h"

#include <functional>

class QAction;
class QMenu;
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

// A context menu: a tree of entries under Items, shown at a screen point.
class TPopupMenu : public TComponent {
    Q_OBJECT
public:
    explicit TPopupMenu(TComponent* AOwner);

    TMenuItem* Items() const { return FItems; }
    // Opens the menu with its top-left corner at the screen point (X, Y) and
    // returns once it has closed and the chosen entry has run.
    void Popup(int X, int Y);
    // Opens it on a right click over Control's widget.
    void AttachTo(QWidget* Widget);

    // The Qt menu showing the entries as they are now; each chosen action
    // carries its entry (see ItemOf). The caller owns it.
    QMenu* BuildMenu() const;
    static TMenuItem* ItemOf(const QAction* Action);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TMenuItem* FItems;
};

// While a hook is set, Popup hands it the menu and the screen point instead
// of showing the menu; the entry it returns (or none) is then run as if
// chosen.
using TPopupHook = std::function<TMenuItem*(TPopupMenu* Menu, QPoint Point)>;
void SetPopupHook(TPopupHook Hook);
