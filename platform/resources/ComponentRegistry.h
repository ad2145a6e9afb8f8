#pragma once

#include "resources/ResourceLoader.h"

// Creates a component of a class known to the loader, owned by Owner;
// raises an error naming the class when it is unknown.
TComponent* CreateComponentOfClass(const QString& ClassName, TComponent* Owner);
