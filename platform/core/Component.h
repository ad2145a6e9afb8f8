#pragma once

#include "core/Types.h"

#include <QString>
#include <vector>

// A component has a name and an owner that frees it; the owner keeps its
// components in creation order. Parenthood of widgets is a separate thing.
class TComponent : public QObject {
    Q_OBJECT
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const QString& Name() const { return FName; }
    void SetName(const QString& Value);

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(static_cast<size_t>(Index)); }
    TComponent* FindComponent(const QString& AName) const;

private:
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);

    QString FName;
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
};

// "Is this an instance of T, or of a class derived from it?"
template <class T> bool InheritsFrom(const TComponent* AComponent) {
    return dynamic_cast<const T*>(AComponent) != nullptr;
}
