/*
 * Keeps the ownership tree of components. A new component adds itself to its owner's list. On
 * destruction it deletes the components it owns, then takes itself out of its owner's list.
 */
#include "core/Component.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
    if (FOwner != nullptr)
        FOwner->InsertComponent(this);
}

// Each delete ends in the child's RemoveComponent call, which shrinks FComponents, so the loop
// ends.
TComponent::~TComponent() {
    // Owned components go first, the last created first, so that a control
    // never outlives the container created before it.
    while (!FComponents.empty())
        delete FComponents.back();
    if (FOwner != nullptr)
        FOwner->RemoveComponent(this);
}

void TComponent::SetName(const QString& Value) {
    FName = Value;
    // The name is also set as the QObject object name.
    setObjectName(Value);
}

// Searches only direct components, ignoring case, and returns the first match in creation order.
TComponent* TComponent::FindComponent(const QString& AName) const {
    for (TComponent* Component : FComponents)
        if (Component->Name().compare(AName, Qt::CaseInsensitive) == 0)
            return Component;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    FComponents.push_back(AComponent);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    auto It = std::find(FComponents.begin(), FComponents.end(), AComponent);
    // A pointer that is not in the list is ignored.
    if (It != FComponents.end())
        FComponents.erase(It);
}
