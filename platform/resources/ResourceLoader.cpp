/*
 * Builds a form from a JSON resource. LoadFormResource reads and parses the file and runs a
 * TResourceLoader. The loader checks the resource's class against the form and creates every
 * component, including nested menu entries. Then, in separate passes, it sets all properties,
 * binds all events, applies tab orders and installs the action lists' shortcuts. An error from one
 * component is prefixed with its name, and every error is prefixed with the file path.
 */
#include "resources/ResourceLoader.h"

#include "core/Exceptions.h"
#include "forms/ActionList.h"
#include "forms/Form.h"
#include "forms/MenuItem.h"
#include "forms/PopupMenu.h"
#include "resources/ComponentRegistry.h"
#include "resources/ResourceEvents.h"
#include "resources/ResourceProperties.h"
#include "widgets/TabOrder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Properties are set in a fixed order whatever their order in the file: the
// place and size first, then what depends on them (an edit box's font sets
// its height, an action gives an entry its caption unless the entry has its
// own).
int PropertyRank(const QString& Name) {
    // Listed names are ranked by their position here. Any other property ranks after all of them.
    static const QStringList Order = {
        QStringLiteral("Action"),    QStringLiteral("ActionList"),  QStringLiteral("Caption"),
        QStringLiteral("Left"),      QStringLiteral("Top"),         QStringLiteral("Width"),
        QStringLiteral("Height"),    QStringLiteral("ClientWidth"), QStringLiteral("ClientHeight"),
        QStringLiteral("Align"),     QStringLiteral("Color"),       QStringLiteral("BiDiMode"),
        QStringLiteral("Font"),      QStringLiteral("BorderStyle"), QStringLiteral("Picture"),
        QStringLiteral("PopupMenu"), QStringLiteral("TabOrder"),    QStringLiteral("Text"),
        QStringLiteral("Lines")};
    // An unlisted name such as "Hint" gets rank 19, the list's size, while "Left" gets 3.
    const int Rank = static_cast<int>(Order.indexOf(Name));
    return Rank < 0 ? static_cast<int>(Order.size()) : Rank;
}

// One resource being loaded: components are created first, in the
// resource's order, so that properties and events can refer to any of them.
class TResourceLoader {
public:
    explicit TResourceLoader(TForm* Form) : FForm(Form) {}

    void Load(const QJsonObject& Root) {
        // The class must equal the form's meta-object class name exactly, or nothing is loaded.
        const QString ClassName = Root.value(QLatin1String("class")).toString();
        if (ClassName != QLatin1String(FForm->metaObject()->className()))
            throw EInvalidOperation(
                QStringLiteral("la ressource décrit la classe %1").arg(ClassName));
        FForm->SetName(Root.value(QLatin1String("name")).toString());
        // The form's own entry goes first, so its properties and events are applied before those
        // of its components.
        FEntries.emplace_back(FForm, Root);
        // Top-level entries have no parent menu item; only entries under "items" receive one.
        for (const QJsonValue& Entry : Root.value(QLatin1String("components")).toArray())
            Create(Entry.toObject(), nullptr);
        // Every component exists before this pass, so a property may refer to a component that
        // appears later in the file.
        for (const auto& [Component, Entry] : FEntries)
            InComponent(Component, [&] { ApplyProperties(Component, Entry); });
        for (const auto& [Component, Entry] : FEntries)
            InComponent(Component, [&] { BindEvents(Component, Entry); });
        // Runs after the property pass, so the TabOrder values set there are already in place.
        ApplyTabOrders();
        // Shortcuts are installed on the form's widget for each action list the form owns.
        for (int I = 0; I < FForm->ComponentCount(); ++I)
            if (auto* List = dynamic_cast<TActionList*>(FForm->Components(I)))
                List->InstallShortCuts(FForm->Widget());
    }

private:
    // Rethrows with "Name : message", so errors point at the component that failed.
    template <class F> void InComponent(TComponent* Component, F Step) {
        try {
            Step();
        } catch (const Exception& E) {
            throw EInvalidOperation(Component->Name() + QStringLiteral(" : ") + E.Message());
        }
    }

    void Create(const QJsonObject& Entry, TMenuItem* ParentItem) {
        const QString ClassName = Entry.value(QLatin1String("class")).toString();
        const QString Name = Entry.value(QLatin1String("name")).toString();
        // A name is required and must differ from the form's name (ignoring case) and from every
        // component created so far.
        if (Name.isEmpty() || ResourceNameTaken(Name))
            throw EInvalidOperation(
                QStringLiteral("nom de composant absent ou en double : « %1 »").arg(Name));
        // Every component is owned by the form, wherever it sits in the menu tree.
        TComponent* Component = CreateComponentOfClass(ClassName, FForm);
        // The name is set before Place runs, so errors raised by Place carry it.
        Component->SetName(Name);
        FEntries.emplace_back(Component, Entry);
        InComponent(Component, [&] { Place(Component, Entry, ParentItem); });
    }

    bool ResourceNameTaken(const QString& Name) const {
        return Name.compare(FForm->Name(), Qt::CaseInsensitive) == 0 ||
               FForm->FindComponent(Name) != nullptr;
    }

    // Puts a control on its parent and an entry in its menu, then creates
    // the entries below it.
    void Place(TComponent* Component, const QJsonObject& Entry, TMenuItem* ParentItem) {
        auto* Item = dynamic_cast<TMenuItem*>(Component);
        // A menu item must come with a parent item, and only a menu item may. An item at top
        // level, or another class under "items", raises an error.
        if ((Item != nullptr) != (ParentItem != nullptr))
            throw EInvalidOperation(QStringLiteral("entrée de menu hors d'un menu"));
        if (Item != nullptr)
            ParentItem->Add(Item);
        if (auto* Control = dynamic_cast<TControl*>(Component)) {
            if (!Entry.contains(QLatin1String("parent")))
                throw EInvalidOperation(QStringLiteral("contrôle sans parent"));
            // The parent is resolved while components are still being created, so it must appear
            // earlier in the resource than its children.
            auto* Parent = dynamic_cast<TWinControl*>(
                ResourceReference(FForm, Entry.value(QLatin1String("parent")).toString()));
            if (Parent == nullptr)
                throw EInvalidOperation(QStringLiteral("parent incorrect"));
            Control->SetParent(Parent);
        }
        const QJsonArray Items = Entry.value(QLatin1String("items")).toArray();
        if (Items.isEmpty())
            return;
        // Children go under the item itself, or under a popup menu's root item; any other class
        // with "items" raises an error.
        TMenuItem* Below = Item;
        if (auto* Menu = dynamic_cast<TPopupMenu*>(Component))
            Below = Menu->Items();
        if (Below == nullptr)
            throw EInvalidOperation(QStringLiteral("entrées de menu hors d'un menu"));
        // The recursion is depth-first, so FEntries lists components parent before child, in file
        // order.
        for (const QJsonValue& Child : Items)
            Create(Child.toObject(), Below);
    }

    void ApplyProperties(TComponent* Component, const QJsonObject& Entry) {
        const QJsonObject Properties = Entry.value(QLatin1String("properties")).toObject();
        QStringList Keys = Properties.keys();
        // The sort is stable, so properties of equal rank keep the order keys() returns them in.
        std::stable_sort(Keys.begin(), Keys.end(), [](const QString& A, const QString& B) {
            return PropertyRank(A) < PropertyRank(B);
        });
        for (const QString& Key : Keys)
            ApplyResourceProperty(Component, Key, Properties.value(Key), FForm);
    }

    void BindEvents(TComponent* Component, const QJsonObject& Entry) {
        const QJsonObject Events = Entry.value(QLatin1String("events")).toObject();
        for (auto It = Events.begin(); It != Events.end(); ++It)
            BindResourceEvent(Component, It.key(), It.value().toString(), FForm);
    }

    void ApplyTabOrders() {
        // The form's direct children come first, then those of each windowed control the form
        // owns.
        ApplyTabOrder(FForm);
        for (int I = 0; I < FForm->ComponentCount(); ++I)
            if (auto* Control = dynamic_cast<TWinControl*>(FForm->Components(I)))
                ApplyTabOrder(Control);
    }

    TForm* FForm;
    // Pairs of each component and its JSON entry, in creation order with the form first. The later
    // passes walk this list.
    std::vector<std::pair<TComponent*, QJsonObject>> FEntries;
};

} // namespace

// A missing file, invalid JSON, a non-object root, and any loading error all raise
// EInvalidOperation naming the path.
void LoadFormResource(TForm* Form, const QString& ResourcePath) {
    QFile File(ResourcePath);
    if (!File.open(QIODevice::ReadOnly))
        throw EInvalidOperation(
            QStringLiteral("Ressource de fenêtre introuvable : %1").arg(ResourcePath));
    QJsonParseError Error{};
    const QJsonDocument Document = QJsonDocument::fromJson(File.readAll(), &Error);
    if (Error.error != QJsonParseError::NoError || !Document.isObject())
        throw EInvalidOperation(QStringLiteral("Ressource de fenêtre %1 illisible : %2")
                                    .arg(ResourcePath, Error.errorString()));
    try {
        // The loader is a temporary and is used only for this one call. A nested failure ends up
        // reading "Ressource de fenêtre path : Name : message".
        TResourceLoader(Form).Load(Document.object());
    } catch (const Exception& E) {
        throw EInvalidOperation(
            QStringLiteral("Ressource de fenêtre %1 : %2").arg(ResourcePath, E.Message()));
    }
}
