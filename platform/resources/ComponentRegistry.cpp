/*
 * Maps the class names used in form resources to factories that create a component with a given
 * owner. A function-local table is seeded with the layer's own classes on first use.
 * RegisterComponentClass adds to it or replaces entries, and CreateComponentOfClass looks a name
 * up and calls its factory.
 */
#include "resources/ComponentRegistry.h"

#include "core/Exceptions.h"
#include "forms/ActionList.h"
#include "forms/CaptionButton.h"
#include "forms/DragDrop.h"
#include "forms/MenuItem.h"
#include "forms/PopupMenu.h"
#include "widgets/Edit.h"
#include "widgets/FontDialog.h"
#include "widgets/Image.h"
#include "widgets/ScrollBox.h"
#include "widgets/ValueListEditor.h"

#include <QHash>

namespace {

// Fits TComponentFactory for any class that can be constructed from an owner pointer.
template <class T> TComponent* Make(TComponent* Owner) {
    return new T(Owner);
}

// The table lives inside the function, so it is built on first use, before any registration
// reaches it.
QHash<QString, TComponentFactory>& Registry() {
    static QHash<QString, TComponentFactory> Classes = {
        {QStringLiteral("TScrollBox"), Make<TScrollBox>},
        {QStringLiteral("TImage"), Make<TImage>},
        {QStringLiteral("TEdit"), Make<TEdit>},
        {QStringLiteral("TMemo"), Make<TMemo>},
        {QStringLiteral("TJvDragDrop"), Make<TJvDragDrop>},
        {QStringLiteral("TPopupMenu"), Make<TPopupMenu>},
        {QStringLiteral("TMenuItem"), Make<TMenuItem>},
        {QStringLiteral("TFontDialog"), Make<TFontDialog>},
        {QStringLiteral("TActionList"), Make<TActionList>},
        {QStringLiteral("TAction"), Make<TAction>},
        {QStringLiteral("TJvCaptionButton"), Make<TJvCaptionButton>},
        {QStringLiteral("TValueListEditor"), Make<TValueListEditor>},
    };
    return Classes;
}

} // namespace

void RegisterComponentClass(const QString& ClassName, TComponentFactory Factory) {
    // Inserting an existing name replaces its factory, so a registered class can take over a
    // built-in name.
    Registry().insert(ClassName, std::move(Factory));
}

TComponent* CreateComponentOfClass(const QString& ClassName, TComponent* Owner) {
    const auto It = Registry().constFind(ClassName);
    // The lookup is case-sensitive: "tedit" does not find TEdit.
    if (It == Registry().constEnd())
        throw EInvalidOperation(QStringLiteral("Classe %1 introuvable").arg(ClassName));
    return (*It)(Owner);
}
