#pragma once

#include <QString>
#include <functional>

class TComponent;
class TForm;

// Builds a form's components from its window resource (":/forms/<class>.json"):
// creates them in order with the form as owner, sets their properties and
// binds their events to the form's handlers by name.
void LoadFormResource(TForm* Form, const QString& ResourcePath);

// Makes a class known to the loader under its name; classes of the layer are
// known already, those of the libraries above it are registered by the
// program before its forms are created.
using TComponentFactory = std::function<TComponent*(TComponent* Owner)>;
void RegisterComponentClass(const QString& ClassName, TComponentFactory Factory);
