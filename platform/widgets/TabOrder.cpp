/*
 * Chains keyboard focus among a parent's child controls. Candidates are gathered from the parent's
 * owner and from the parent itself, skipping duplicates and controls with a negative TabOrder.
 * They are then stably sorted by TabOrder and linked pairwise with QWidget::setTabOrder.
 */
#include "widgets/TabOrder.h"

#include "widgets/Control.h"

#include <algorithm>
#include <vector>

namespace {

void CollectChildren(const TComponent* Owner, const TWinControl* Parent,
                     std::vector<TWinControl*>& Children) {
    if (Owner == nullptr)
        return;
    for (int I = 0; I < Owner->ComponentCount(); ++I) {
        auto* Control = dynamic_cast<TWinControl*>(Owner->Components(I));
        if (Control != nullptr && Control->Parent() == Parent && Control->TabOrder() >= 0 &&
            std::find(Children.begin(), Children.end(), Control) == Children.end())
            Children.push_back(Control);
    }
}

} // namespace

void ApplyTabOrder(TWinControl* Parent) {
    std::vector<TWinControl*> Children;
    CollectChildren(Parent->Owner(), Parent, Children);
    CollectChildren(Parent, Parent, Children);
    // A stable sort keeps the collection order for equal TabOrder values.
    std::stable_sort(Children.begin(), Children.end(),
                     [](TWinControl* A, TWinControl* B) { return A->TabOrder() < B->TabOrder(); });
    // With fewer than two controls no link is made.
    for (size_t I = 1; I < Children.size(); ++I)
        QWidget::setTabOrder(Children[I - 1]->Widget(), Children[I]->Widget());
}
