/*
 * Runs actions and binds their shortcuts to a window. Each action with a key sequence gets a
 * QShortcut owned by Window, so actions added after InstallShortCuts get no shortcut.
 */
#include "forms/ActionList.h"

#include "widgets/Application.h"

#include <QShortcut>
#include <QWidget>

bool TAction::Execute() {
    if (!Enabled || !OnExecute)
        return false;
    OnExecute(this);
    return true;
}

void TActionList::AddAction(TAction* Action) {
    FActions.push_back(Action);
}

void TActionList::InstallShortCuts(QWidget* Window) {
    for (TAction* Action : FActions) {
        if (Action->ShortCut.isEmpty())
            continue;
        auto* Shortcut = new QShortcut(Action->ShortCut, Window);
        Shortcut->setContext(Qt::WindowShortcut);
        // With Action as context object the connection ends when the action is destroyed; the
        // handler runs through RunHandler.
        QObject::connect(Shortcut, &QShortcut::activated, Action,
                         [Action] { RunHandler([Action] { Action->Execute(); }); });
    }
}
