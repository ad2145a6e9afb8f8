#pragma once

#include "forms/MenuItem.h"

#include <QPoint>
#include <functional>

class QAction;
class QMenu;
class QWidget;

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

// While a choice is set, Popup hands it the menu and the screen point instead
// of showing the menu; the entry it returns (or none) is then run as if
// chosen.
using TPopupChoice = std::function<TMenuItem*(TPopupMenu* Menu, QPoint Point)>;
void SetPopupChoiceForTests(TPopupChoice Choice);
