#pragma once

#include <QString>

class TForm;

// Builds a form's components from its window resource (":/forms/<class>.json"):
// creates them in order with the form as owner, sets their properties and
// binds their events to the form's handlers by name.
void LoadFormResource(TForm* Form, const QString& ResourcePath);
