/*
 * Shows a TPopupMenu's entry tree as a Qt menu built afresh on each popup, then runs the chosen
 * entry's Click through RunHandler after the menu has closed. Each leaf action carries its
 * TMenuItem as data, which ItemOf reads back. While SetPopupChoiceForTests has set a function,
 * that function picks the entry instead of a shown menu. AttachTo routes a widget's context-menu
 * events to Popup at the pointer's screen point.
 */
#include "forms/PopupMenu.h"

#include "widgets/Application.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <memory>

namespace {

TPopupChoice& Choice() {
    static TPopupChoice Instance;
    return Instance;
}

// Entries with children become submenus, filled recursively; a hidden entry drops its whole
// subtree, and an entry captioned "-" becomes a separator.
void AddEntries(QMenu* Menu, const TMenuItem* Parent) {
    for (int I = 0; I < Parent->Count(); ++I) {
        TMenuItem* Item = Parent->Items(I);
        if (!Item->Visible)
            continue;
        if (Item->IsLine()) {
            Menu->addSeparator();
            continue;
        }
        QAction* Action;
        if (Item->Count() > 0) {
            QMenu* Sub = Menu->addMenu(Item->Caption());
            AddEntries(Sub, Item);
            Action = Sub->menuAction();
        } else {
            // The shortcut is shown after a tab, for display only: the
            // window's action list runs it.
            const QString ShortCut = Item->ShortCutText();
            Action = Menu->addAction(ShortCut.isEmpty() ? Item->Caption()
                                                        : Item->Caption() + '\t' + ShortCut);
            Action->setData(QVariant::fromValue<QObject*>(Item));
        }
        // The tick only shows the entry's state: Click changes it.
        Action->setCheckable(Item->AutoCheck || Item->Checked());
        Action->setChecked(Item->Checked());
        Action->setEnabled(Item->Enabled);
        if (Item->Default) {
            QFont Font = Action->font();
            Font.setBold(true);
            Action->setFont(Font);
        }
    }
}

void Choose(TMenuItem* Item) {
    if (Item != nullptr)
        RunHandler([Item] { Item->Click(); });
}

} // namespace

void SetPopupChoiceForTests(TPopupChoice NewChoice) {
    ::Choice() = std::move(NewChoice);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {}

QMenu* TPopupMenu::BuildMenu() const {
    auto* Menu = new QMenu;
    AddEntries(Menu, FItems);
    return Menu;
}

TMenuItem* TPopupMenu::ItemOf(const QAction* Action) {
    return Action != nullptr ? qobject_cast<TMenuItem*>(Action->data().value<QObject*>()) : nullptr;
}

void TPopupMenu::Popup(int X, int Y) {
    const QPoint Point(X, Y);
    if (Choice()) {
        Choose(Choice()(this, Point));
        return;
    }
    // The entry is held by a QPointer, so one deleted while the menu ran yields null instead of a
    // dangling pointer; the menu is hidden before Click runs.
    const std::unique_ptr<QMenu> Menu(BuildMenu());
    QPointer<TMenuItem> Chosen = ItemOf(Menu->exec(Point));
    Menu->hide();
    Choose(Chosen.data());
}

void TPopupMenu::AttachTo(QWidget* Widget) {
    Widget->setContextMenuPolicy(Qt::DefaultContextMenu);
    Widget->installEventFilter(this);
}

bool TPopupMenu::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::ContextMenu)
        return TComponent::eventFilter(Watched, Event);
    const QPoint Global = static_cast<QContextMenuEvent*>(Event)->globalPos();
    Popup(Global.x(), Global.y());
    return true;
}
