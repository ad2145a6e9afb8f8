#pragma once

#include <QJsonValue>
#include <QString>

class TComponent;
class TForm;

// Sets the property Name of Component from its value in a window resource.
// References to other components ("PopupMenu", "Action"...) are looked up
// by name among the form's components, the form included. Raises an error
// for a property the component does not have or a value of the wrong kind.
void ApplyResourceProperty(TComponent* Component, const QString& Name, const QJsonValue& Value,
                           TForm* Form);

// The form itself or the component of the form with this name; raises an
// error when there is none.
TComponent* ResourceReference(TForm* Form, const QString& Name);
