/*
 * Builds the parameters window from its resource and binds its value list, which the main window
 * fills.
 */
#include "Unit2.h"

#include "resources/ResourceLoader.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner) {
    LoadFormResource(this, QStringLiteral(":/forms/TForm2.json"));
    ValueListEditor1 = dynamic_cast<TValueListEditor*>(FindComponent("ValueListEditor1"));
}
