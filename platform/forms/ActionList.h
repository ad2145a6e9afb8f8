#pragma once

#include "core/Component.h"

#include <QKeySequence>

// An action carries an operation that several controls trigger.
class TAction : public TComponent {
    Q_OBJECT
public:
    using TComponent::TComponent;

    QString Caption;
    QKeySequence ShortCut;
    bool Enabled = true;
    TNotifyEvent OnExecute;

    // Runs OnExecute once; false when disabled or without a handler.
    bool Execute();
};

// Holds actions; their shortcuts work whenever the window that owns the
// list is active, also while one of its fields has the focus.
class TActionList : public TComponent {
    Q_OBJECT
public:
    using TComponent::TComponent;

    void AddAction(TAction* Action);
    int ActionCount() const { return static_cast<int>(FActions.size()); }
    TAction* Actions(int Index) const { return FActions.at(static_cast<size_t>(Index)); }

    // Installs the shortcuts on Window; called once the window exists.
    void InstallShortCuts(QWidget* Window);

private:
    std::vector<TAction*> FActions;
};
