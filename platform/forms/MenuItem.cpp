/*
 * Menu entries form a tree through Add and fall back on their action's caption and shortcut; a
 * click flips the tick, then runs the action or the handler.
 */
#include "forms/MenuItem.h"

#include "forms/ActionList.h"

QString TMenuItem::Caption() const {
    if (FAction != nullptr && FCaption.isEmpty())
        return FAction->Caption;
    return FCaption;
}

QString TMenuItem::ShortCutText() const {
    return FAction != nullptr ? FAction->ShortCut.toString(QKeySequence::NativeText) : QString();
}

void TMenuItem::Add(TMenuItem* Item) {
    Item->FParentItem = this;
    FItems.push_back(Item);
}

void TMenuItem::Click() {
    if (!Enabled)
        return;
    if (AutoCheck)
        FChecked = !FChecked;
    if (FAction != nullptr)
        FAction->Execute();
    else if (OnClick)
        OnClick(this);
}
