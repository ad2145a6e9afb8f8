/*
 * Sets one property of a component from its value in a window resource's JSON.
 * ApplyResourceProperty tries up to three stages in order: a handler chosen by the component's
 * type, then the properties every control has, then the properties that Qt's meta-object system
 * publishes; the first stage that takes the name ends the search. Each Apply* helper returns false
 * for a name it does not know, so that the next stage can try it. Values pass through the As*
 * checkers, which throw with the property's name when the JSON kind is wrong. References to other
 * components go through ResourceReference.
 */
#include "resources/ResourceProperties.h"

#include "core/Exceptions.h"
#include "forms/ActionList.h"
#include "forms/CaptionButton.h"
#include "forms/DragDrop.h"
#include "forms/Form.h"
#include "forms/FormPlacement.h"
#include "forms/MenuItem.h"
#include "forms/PopupMenu.h"
#include "widgets/Edit.h"
#include "widgets/FontDialog.h"
#include "widgets/Image.h"
#include "widgets/ScrollBox.h"
#include "widgets/ValueListEditor.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaProperty>
#include <QPalette>
#include <QVBoxLayout>

namespace {

// Returns the error rather than throwing it, so that each caller writes "throw BadValue(...)" and
// the compiler sees the branch end there.
EInvalidOperation BadValue(const QString& Name) {
    return EInvalidOperation(QStringLiteral("valeur incorrecte pour la propriété %1").arg(Name));
}

// Only a JSON number passes the check; the conversion to int is left to QJsonValue::toInt.
int AsInt(const QJsonValue& Value, const QString& Name) {
    if (!Value.isDouble())
        throw BadValue(Name);
    return Value.toInt();
}

bool AsBool(const QJsonValue& Value, const QString& Name) {
    if (!Value.isBool())
        throw BadValue(Name);
    return Value.toBool();
}

QString AsString(const QJsonValue& Value, const QString& Name) {
    if (!Value.isString())
        throw BadValue(Name);
    return Value.toString();
}

// Looks the name up, then checks its type. A name with no component throws from ResourceReference;
// a component of the wrong kind throws BadValue. For example, "Action": "PopupMenu1" finds a
// TPopupMenu, the cast gives null, and BadValue("Action") is thrown.
template <class T> T* Reference(TForm* Form, const QJsonValue& Value, const QString& Name) {
    auto* Found = dynamic_cast<T*>(ResourceReference(Form, AsString(Value, Name)));
    if (Found == nullptr)
        throw BadValue(Name);
    return Found;
}

// {"Name": ..., "Height": ... or "Size": ..., "Style": ["fsBold", ...]}
void ApplyFont(TFont& Font, const QJsonValue& Value) {
    // Each key is applied on its own, and an unknown key throws "Font.<key>". QJsonObject visits
    // keys in sorted order, so when both Height and Size are given, Size is set after Height.
    if (!Value.isObject())
        throw BadValue(QStringLiteral("Font"));
    const QJsonObject Object = Value.toObject();
    for (auto It = Object.begin(); It != Object.end(); ++It) {
        const QString Key = It.key();
        if (Key == QLatin1String("Name")) {
            Font.SetName(AsString(It.value(), Key));
        } else if (Key == QLatin1String("Height")) {
            Font.SetHeight(AsInt(It.value(), Key));
        } else if (Key == QLatin1String("Size")) {
            Font.SetSize(AsInt(It.value(), Key));
        } else if (Key == QLatin1String("Style")) {
            static const QHash<QString, TFontStyles> Styles = {
                {QStringLiteral("fsBold"), fsBold},
                {QStringLiteral("fsItalic"), fsItalic},
                {QStringLiteral("fsUnderline"), fsUnderline},
                {QStringLiteral("fsStrikeOut"), fsStrikeOut}};
            // Starts from no style, so the listed styles replace the font's style rather than add
            // to it; an empty array clears it. An entry that is not a known style name throws.
            TFontStyles Style = 0;
            for (const QJsonValue& Entry : It.value().toArray()) {
                const auto Found = Styles.constFind(Entry.toString());
                if (Found == Styles.constEnd())
                    throw BadValue(QStringLiteral("Font.Style"));
                Style |= *Found;
            }
            Font.SetStyle(Style);
        } else {
            throw BadValue(QStringLiteral("Font.") + Key);
        }
    }
}

// Every entry must be a string; one bad entry throws for the whole list.
QStringList AsStringList(const QJsonValue& Value, const QString& Name) {
    if (!Value.isArray())
        throw BadValue(Name);
    QStringList List;
    for (const QJsonValue& Entry : Value.toArray())
        List << AsString(Entry, Name);
    return List;
}

// Checked goes through its setter, while the other flags are plain fields. Action must name a
// TAction already among the form's components.
bool ApplyMenuItem(TMenuItem* Item, const QString& Name, const QJsonValue& Value, TForm* Form) {
    if (Name == QLatin1String("Caption"))
        Item->SetCaption(AsString(Value, Name));
    else if (Name == QLatin1String("Checked"))
        Item->SetChecked(AsBool(Value, Name));
    else if (Name == QLatin1String("AutoCheck"))
        Item->AutoCheck = AsBool(Value, Name);
    else if (Name == QLatin1String("Enabled"))
        Item->Enabled = AsBool(Value, Name);
    else if (Name == QLatin1String("Default"))
        Item->Default = AsBool(Value, Name);
    else if (Name == QLatin1String("Visible"))
        Item->Visible = AsBool(Value, Name);
    else if (Name == QLatin1String("Action"))
        Item->SetAction(Reference<TAction>(Form, Value, Name));
    else
        return false;
    return true;
}

// ShortCut is parsed as portable text such as "Ctrl+S". ActionList does not set a field on the
// action: it adds the action to the named list, so that list must already exist among the form's
// components when this property is read.
bool ApplyAction(TAction* Action, const QString& Name, const QJsonValue& Value, TForm* Form) {
    if (Name == QLatin1String("Caption"))
        Action->Caption = AsString(Value, Name);
    else if (Name == QLatin1String("ShortCut"))
        Action->ShortCut =
            QKeySequence::fromString(AsString(Value, Name), QKeySequence::PortableText);
    else if (Name == QLatin1String("Enabled"))
        Action->Enabled = AsBool(Value, Name);
    else if (Name == QLatin1String("ActionList"))
        Reference<TActionList>(Form, Value, Name)->AddAction(Action);
    else
        return false;
    return true;
}

// Standard has two outcomes: "tsbHelp" gives tsbHelp, and every other string gives tsbNone without
// an error.
bool ApplyCaptionButton(TJvCaptionButton* Button, const QString& Name, const QJsonValue& Value,
                        TForm* Form) {
    if (Name == QLatin1String("Caption"))
        Button->SetCaption(AsString(Value, Name));
    else if (Name == QLatin1String("Position"))
        Button->Position = AsInt(Value, Name);
    else if (Name == QLatin1String("ButtonWidth"))
        Button->ButtonWidth = AsInt(Value, Name);
    else if (Name == QLatin1String("Toggle"))
        Button->Toggle = AsBool(Value, Name);
    else if (Name == QLatin1String("Standard"))
        Button->Standard = AsString(Value, Name) == QLatin1String("tsbHelp") ? tsbHelp : tsbNone;
    else if (Name == QLatin1String("Action"))
        Button->Action = Reference<TAction>(Form, Value, Name);
    else
        return false;
    return true;
}

// Device maps "fdPrinter" and "fdBoth" to their values; any other string falls back to fdScreen.
bool ApplyFontDialog(TFontDialog* Dialog, const QString& Name, const QJsonValue& Value) {
    if (Name == QLatin1String("Font"))
        ApplyFont(Dialog->Font, Value);
    else if (Name == QLatin1String("Device")) {
        const QString Device = AsString(Value, Name);
        Dialog->Device = Device == QLatin1String("fdPrinter") ? fdPrinter
                         : Device == QLatin1String("fdBoth")  ? fdBoth
                                                              : fdScreen;
    } else
        return false;
    return true;
}

bool ApplyDragDrop(TJvDragDrop* Drop, const QString& Name, const QJsonValue& Value, TForm* Form) {
    if (Name == QLatin1String("DropTarget"))
        Drop->SetDropTarget(Reference<TForm>(Form, Value, Name));
    else if (Name == QLatin1String("AcceptDrag"))
        Drop->AcceptDrag = AsBool(Value, Name);
    else
        return false;
    return true;
}

// Lines is taken only by a memo; on another edit it falls through to return false, and the later
// stages decide. In BorderStyle every value but "bsNone" gives bsSingle; in BiDiMode every value
// but "bdRightToLeft" gives left-to-right.
bool ApplyEdit(TCustomEdit* Edit, const QString& Name, const QJsonValue& Value) {
    if (Name == QLatin1String("Font"))
        ApplyFont(Edit->Font(), Value);
    else if (Name == QLatin1String("BorderStyle"))
        Edit->SetBorderStyle(AsString(Value, Name) == QLatin1String("bsNone") ? bsNone : bsSingle);
    else if (Name == QLatin1String("Text"))
        Edit->SetText(AsString(Value, Name));
    else if (Name == QLatin1String("Lines") && dynamic_cast<TMemo*>(Edit) != nullptr)
        static_cast<TMemo*>(Edit)->SetLines(AsStringList(Value, Name));
    else if (Name == QLatin1String("BiDiMode"))
        Edit->Widget()->setLayoutDirection(AsString(Value, Name) == QLatin1String("bdRightToLeft")
                                               ? Qt::RightToLeft
                                               : Qt::LeftToRight);
    else
        return false;
    return true;
}

// The few named colours that window resources use.
QColor ColorOf(const QString& Name) {
    // A name outside this table throws "Color" rather than falling back to a default.
    static const QHash<QString, QColor> Colors = {
        {QStringLiteral("clWhite"), QColor(Qt::white)},
        {QStringLiteral("clBlack"), QColor(Qt::black)},
        {QStringLiteral("clBtnFace"), QColor(0xf0, 0xf0, 0xf0)},
        {QStringLiteral("clWindow"), QColor(Qt::white)}};
    const auto Found = Colors.constFind(Name);
    if (Found == Colors.constEnd())
        throw BadValue(QStringLiteral("Color"));
    return *Found;
}

// ColWidths needs exactly two numbers; [80, 200] gives SetColWidths(80, 200). A value that is not
// an array reads as empty, so its size of 0 throws. ScrollBars accepts only the four names in the
// table.
bool ApplyValueListEditor(TValueListEditor* Grid, const QString& Name, const QJsonValue& Value) {
    if (Name == QLatin1String("ColWidths")) {
        const QJsonArray Widths = Value.toArray();
        if (Widths.size() != 2)
            throw BadValue(Name);
        Grid->SetColWidths(AsInt(Widths.at(0), Name), AsInt(Widths.at(1), Name));
    } else if (Name == QLatin1String("ScrollBars")) {
        static const QHash<QString, TScrollStyle> Styles = {
            {QStringLiteral("ssNone"), ssNone},
            {QStringLiteral("ssHorizontal"), ssHorizontal},
            {QStringLiteral("ssVertical"), ssVertical},
            {QStringLiteral("ssBoth"), ssBoth}};
        const auto Found = Styles.constFind(AsString(Value, Name));
        if (Found == Styles.constEnd())
            throw BadValue(Name);
        Grid->SetScrollBars(*Found);
    } else {
        return false;
    }
    return true;
}

// A control aligned to the client area fills its parent's client area.
void AlignToClient(TControl* Control, const QString& Align) {
    if (Align != QLatin1String("alClient") || Control->Parent() == nullptr)
        throw BadValue(QStringLiteral("Align"));
    // A scroll box lays out its aligned picture over its whole area itself.
    if (dynamic_cast<TScrollBox*>(Control->Parent()) != nullptr)
        return;
    QWidget* Client = Control->Parent()->ClientWidget();
    auto* Layout = qobject_cast<QBoxLayout*>(Client->layout());
    if (Client->layout() != nullptr && Layout == nullptr)
        throw BadValue(QStringLiteral("Align"));
    if (Layout == nullptr) {
        Layout = new QVBoxLayout(Client);
        Layout->setContentsMargins(0, 0, 0, 0);
        Layout->setSpacing(0);
    }
    Layout->addWidget(Control->Widget());
}

// Serves every control, forms and edits included, for names that their type's handler did not
// take. Cursor is cast from a whole number to TCursor without a range check. TabOrder applies only
// to a TWinControl; on another control it falls through to return false.
bool ApplyControl(TControl* Control, const QString& Name, const QJsonValue& Value, TForm* Form) {
    if (Name == QLatin1String("Left"))
        Control->SetLeft(AsInt(Value, Name));
    else if (Name == QLatin1String("Top"))
        Control->SetTop(AsInt(Value, Name));
    else if (Name == QLatin1String("Width"))
        Control->SetWidth(AsInt(Value, Name));
    else if (Name == QLatin1String("Height"))
        Control->SetHeight(AsInt(Value, Name));
    else if (Name == QLatin1String("Visible"))
        Control->SetVisible(AsBool(Value, Name));
    else if (Name == QLatin1String("Enabled"))
        Control->SetEnabled(AsBool(Value, Name));
    else if (Name == QLatin1String("Cursor"))
        Control->SetCursor(static_cast<TCursor>(AsInt(Value, Name)));
    else if (Name == QLatin1String("PopupMenu"))
        Reference<TPopupMenu>(Form, Value, Name)->AttachTo(Control->Widget());
    else if (Name == QLatin1String("Align"))
        AlignToClient(Control, AsString(Value, Name));
    else if (Name == QLatin1String("TabOrder") && dynamic_cast<TWinControl*>(Control) != nullptr)
        static_cast<TWinControl*>(Control)->SetTabOrder(AsInt(Value, Name));
    else
        return false;
    return true;
}

// Target is the component being set; Form is the form whose components references are looked up
// in.
bool ApplyForm(TForm* Target, const QString& Name, const QJsonValue& Value, TForm* Form) {
    if (Name == QLatin1String("Caption"))
        Target->SetCaption(AsString(Value, Name));
    else if (Name == QLatin1String("ClientWidth"))
        Target->SetClientWidth(AsInt(Value, Name));
    else if (Name == QLatin1String("ClientHeight"))
        Target->SetClientHeight(AsInt(Value, Name));
    else if (Name == QLatin1String("Font")) {
        // A fresh TFont is used, so a font property the resource leaves out keeps TFont's default
        // rather than the widget's current font.
        TFont Font;
        ApplyFont(Font, Value);
        Target->Widget()->setFont(Font.ToQFont());
    } else if (Name == QLatin1String("PopupMenu")) {
        Reference<TPopupMenu>(Form, Value, Name)->AttachTo(Target->ClientWidget());
    } else if (Name == QLatin1String("BorderStyle")) {
        // bsToolWindow is the only BorderStyle accepted.
        if (AsString(Value, Name) != QLatin1String("bsToolWindow"))
            throw BadValue(Name);
        MakeToolWindow(Target);
    } else if (Name == QLatin1String("Position")) {
        const QString Position = AsString(Value, Name);
        // poMainFormCenter centres the form when it is shown; poDefaultPosOnly leaves placement
        // alone; anything else throws.
        if (Position == QLatin1String("poMainFormCenter"))
            CentreOverMainFormOnShow(Target);
        else if (Position != QLatin1String("poDefaultPosOnly"))
            throw BadValue(Name);
    } else if (Name == QLatin1String("Color")) {
        QWidget* Client = Target->ClientWidget();
        QPalette Palette = Client->palette();
        Palette.setColor(QPalette::Window, ColorOf(AsString(Value, Name)));
        Client->setPalette(Palette);
        // Without auto-fill, the client widget would not paint the palette's Window colour it was
        // just given.
        Client->setAutoFillBackground(true);
    } else {
        return false;
    }
    return true;
}

// A property that a class of a library above this layer publishes through
// Qt's meta-object system: an enumeration by the name of its value, a whole
// number, or a held object's own published properties as a nested object.
// QObject's own properties are not published.
bool ApplyPublished(QObject* Target, const QString& Name, const QJsonValue& Value) {
    const QMetaObject* Meta = Target->metaObject();
    const int Index = Meta->indexOfProperty(Name.toLatin1().constData());
    // indexOfProperty gives -1 for an unknown name, which is also below the count, so both an
    // unknown name and one of QObject's own properties return false here.
    if (Index < QObject::staticMetaObject.propertyCount())
        return false;
    const QMetaProperty Property = Meta->property(Index);
    if (Value.isObject()) {
        // qvariant_cast gives null when the property does not hold a QObject pointer, so a nested
        // object on such a property throws.
        auto* Held = qvariant_cast<QObject*>(Property.read(Target));
        if (Held == nullptr)
            throw BadValue(Name);
        const QJsonObject Object = Value.toObject();
        for (auto It = Object.begin(); It != Object.end(); ++It)
            if (!ApplyPublished(Held, It.key(), It.value()))
                throw BadValue(Name + u'.' + It.key());
        return true;
    }
    int Number = 0;
    if (Property.isEnumType()) {
        bool Known = false;
        Number =
            Property.enumerator().keyToValue(AsString(Value, Name).toLatin1().constData(), &Known);
        if (!Known)
            throw BadValue(Name);
    } else {
        // toInt() gives 0 for a fraction or a number out of range.
        Number = AsInt(Value, Name);
        // The round trip catches what toInt drops. 2.5 reads as 0, and 2.5 != 0 throws; 3.0 reads
        // as 3 and passes; 0 passes.
        if (Value.toDouble() != Number)
            throw BadValue(Name);
    }
    // A read-only property throws, and so does a write that Qt rejects because the types do not
    // match.
    if (!Property.isWritable() || !Property.write(Target, Number))
        throw BadValue(Name);
    return true;
}

} // namespace

// The form's own name is compared without case. Other names go through FindComponent, and a name
// that finds nothing throws.
TComponent* ResourceReference(TForm* Form, const QString& Name) {
    if (Name.compare(Form->Name(), Qt::CaseInsensitive) == 0)
        return Form;
    TComponent* Found = Form->FindComponent(Name);
    if (Found == nullptr)
        throw EInvalidOperation(QStringLiteral("composant %1 introuvable").arg(Name));
    return Found;
}

void ApplyResourceProperty(TComponent* Component, const QString& Name, const QJsonValue& Value,
                           TForm* Form) {
    // The type stage is a single else-if chain: only the first cast that matches gets a handler.
    // The order matters for a component that would match more than one type.
    bool Applied = false;
    if (auto* Target = dynamic_cast<TForm*>(Component))
        Applied = ApplyForm(Target, Name, Value, Form);
    else if (auto* Edit = dynamic_cast<TCustomEdit*>(Component))
        Applied = ApplyEdit(Edit, Name, Value);
    else if (auto* Item = dynamic_cast<TMenuItem*>(Component))
        Applied = ApplyMenuItem(Item, Name, Value, Form);
    else if (auto* Action = dynamic_cast<TAction*>(Component))
        Applied = ApplyAction(Action, Name, Value, Form);
    else if (auto* Button = dynamic_cast<TJvCaptionButton*>(Component))
        Applied = ApplyCaptionButton(Button, Name, Value, Form);
    else if (auto* Dialog = dynamic_cast<TFontDialog*>(Component))
        Applied = ApplyFontDialog(Dialog, Name, Value);
    else if (auto* Drop = dynamic_cast<TJvDragDrop*>(Component))
        Applied = ApplyDragDrop(Drop, Name, Value, Form);
    else if (auto* Grid = dynamic_cast<TValueListEditor*>(Component))
        Applied = ApplyValueListEditor(Grid, Name, Value);
    else if (auto* Image = dynamic_cast<TImage*>(Component);
             Image && Name == QLatin1String("Picture")) {
        // The picture stored with the window, from the program's resources.
        Image->Picture().LoadFromResource(AsString(Value, Name));
        Applied = true;
    }
    // Second stage: a control whose type handler did not take the name, such as an edit's "Left",
    // falls through to the properties every control has.
    if (!Applied)
        if (auto* Control = dynamic_cast<TControl*>(Component))
            Applied = ApplyControl(Control, Name, Value, Form);
    // Last stage: Qt-published properties, for any component.
    if (!Applied)
        Applied = ApplyPublished(Component, Name, Value);
    if (!Applied)
        throw EInvalidOperation(QStringLiteral("propriété %1 inconnue").arg(Name));
}
