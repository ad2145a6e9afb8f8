#pragma once

#include <QString>
#include <functional>

class TComponent;

// Makes a class known to the loader under its name; classes of the layer are
// known already, those of the libraries above it are registered by the
// program before its forms are created.
using TComponentFactory = std::function<TComponent*(TComponent* Owner)>;
void RegisterComponentClass(const QString& ClassName, TComponentFactory Factory);

// Creates a component of a class known to the loader, owned by Owner;
// raises an error naming the class when it is unknown.
TComponent* CreateComponentOfClass(const QString& ClassName, TComponent* Owner);
