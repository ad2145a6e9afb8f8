#pragma once

#include <QString>

class TComponent;
class TForm;

// Binds the event Event of Component ("OnClick", "OnClose"...) to the
// form's handler named Handler, a slot with the event's parameters. Raises
// an error when the component has no such event or the form no such
// handler.
void BindResourceEvent(TComponent* Component, const QString& Event, const QString& Handler,
                       TForm* Form);
