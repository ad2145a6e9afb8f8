#pragma once

#include "core/Component.h"

class TForm;

// Accepts files dropped on its target window and hands over their full
// paths, in the order delivered.
class TJvDragDrop : public TComponent {
    Q_OBJECT
public:
    explicit TJvDragDrop(TComponent* AOwner);

    bool AcceptDrag = true;
    void SetDropTarget(TForm* Target);

    TDropEvent OnDrop;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TForm* FTarget = nullptr;
};
