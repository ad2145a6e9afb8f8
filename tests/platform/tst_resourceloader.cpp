/*
 * Tests loading a window from a JSON resource. Each test writes a file describing a TLoaderForm
 * and its components into a temporary directory and loads it into a new form with
 * LoadFormResource. It then looks components up by name and checks their order, ownership,
 * properties, event wiring, shortcuts and tab order. The form's slots serve as the handlers named
 * in the files, each appending a line to Calls, so a test can read back which handler ran and with
 * which arguments. Broken, foreign or unreadable resources must make the loader throw an
 * Exception.
 */
#include "core/Exceptions.h"
#include "forms/ActionList.h"
#include "forms/DragDrop.h"
#include "forms/Form.h"
#include "forms/MenuItem.h"
#include "forms/PopupMenu.h"
#include "resources/ComponentRegistry.h"
#include "resources/ResourceLoader.h"
#include "widgets/Application.h"
#include "widgets/Edit.h"

#include <QShortcut>
#include <QTemporaryDir>
#include <QtTest>

// A window whose handlers record how they were called.
class TLoaderForm : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;

    // One line per handler call, in call order, in the same format the tests use to build their
    // expected lists.
    QStringList Calls;
    TObject* LastSender = nullptr;
    // The value Closing writes into the caller's close action; a test changes it before firing
    // OnClose.
    TCloseAction CloseAnswer = caHide;

public slots:
    void Clicked(TObject* Sender) {
        LastSender = Sender;
        Calls << QStringLiteral("Clicked");
    }
    void Executed(TObject* Sender) {
        LastSender = Sender;
        Calls << QStringLiteral("Executed");
    }
    // Logs the incoming action, then overwrites it through the reference, which is how a handler's
    // answer reaches whoever fired OnClose.
    void Closing(TObject* Sender, TCloseAction& Action) {
        LastSender = Sender;
        Calls << QStringLiteral("Closing %1").arg(Action);
        Action = CloseAnswer;
    }
    void Down(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        LastSender = Sender;
        Calls << QStringLiteral("Down %1 %2 %3 %4").arg(Button).arg(Shift).arg(X).arg(Y);
    }
    void Moved(TObject* Sender, TShiftState Shift, int X, int Y) {
        LastSender = Sender;
        Calls << QStringLiteral("Moved %1 %2 %3").arg(Shift).arg(X).arg(Y);
    }
    void Dropped(TObject* Sender, QPoint Pos, const QStringList& Value) {
        LastSender = Sender;
        Calls << QStringLiteral("Dropped %1 %2 %3").arg(Pos.x()).arg(Pos.y()).arg(Value.join(u'|'));
    }
    // Throws instead of logging, so a test can show that a handler's exception travels back to the
    // code that fired the event.
    void Failing(TObject*) { throw EIniFileException(QStringLiteral("Impossible d'écrire")); }
};

// A class of a library above the layer, known only once registered.
class TPlugged : public TComponent {
    Q_OBJECT
public:
    using TComponent::TComponent;
};

// Holds the temporary directory for written resources and a counter that gives each file a new
// name.
class TestResourceLoader : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // Incremented before use, so files are form1.json, form2.json and so on, and no test
    // overwrites another's file.
    int FCount = 0;

    // Writes the resource of a TLoaderForm named Form with these components
    // (and form events) and loads it into a new form.
    std::unique_ptr<TLoaderForm> Load(const QString& Components, const QString& FormEvents = {}) {
        // If LoadFormResource throws, the unique_ptr frees the form as the exception leaves.
        auto Form = std::make_unique<TLoaderForm>(nullptr);
        LoadFormResource(Form.get(), Write(Components, FormEvents));
        return Form;
    }

    QString Write(const QString& Components, const QString& FormEvents = {},
                  const QString& ClassName = QStringLiteral("TLoaderForm")) {
        const QString Path = FDir.filePath(QStringLiteral("form%1.json").arg(++FCount));
        QFile File(Path);
        if (!File.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(Path));
        // The multi-argument arg fills %1, %2 and %3 in one pass, so text inside the events or
        // components is never substituted again. Empty arguments leave "events": {} and
        // "components": [].
        File.write(QStringLiteral(R"({"class": "%1", "name": "Form", "events": {%2},
                                     "components": [%3]})")
                       .arg(ClassName, FormEvents, Components)
                       .toUtf8());
        return Path;
    }

private slots:
    // Runs once before all tests and registers TPlugged by name, with a factory that creates it
    // under the given owner. An unregistered class such as TButton, used further down, is refused.
    void initTestCase() {
        RegisterComponentClass(QStringLiteral("TPlugged"),
                               [](TComponent* Owner) { return new TPlugged(Owner); });
    }

    void createsComponentsInOrderWithTheFormAsOwner() {
        const auto Form = Load(QStringLiteral(R"(
            {"class": "TEdit", "name": "edit_a", "parent": "Form"},
            {"class": "TPopupMenu", "name": "Menu", "items": [
                {"class": "TMenuItem", "name": "Top1", "items": [
                    {"class": "TMenuItem", "name": "Sub1"}]},
                {"class": "TMenuItem", "name": "Top2"}]},
            {"class": "TPlugged", "name": "Plugged1"},
            {"class": "TMemo", "name": "edit_b", "parent": "Form"})"));
        // Components(I) lists everything the form owns, menu items included. Each menu's items
        // follow it depth first, so Sub1 comes before Top2; otherwise the file's order is kept.
        QStringList Names;
        for (int I = 0; I < Form->ComponentCount(); ++I)
            Names << Form->Components(I)->Name();
        QCOMPARE(Names,
                 QStringList({"edit_a", "Menu", "Top1", "Sub1", "Top2", "Plugged1", "edit_b"}));
        QCOMPARE(Form->Name(), QStringLiteral("Form"));
        QVERIFY(dynamic_cast<TPlugged*>(Form->FindComponent("Plugged1")) != nullptr);
        auto* Menu = dynamic_cast<TPopupMenu*>(Form->FindComponent("Menu"));
        QCOMPARE(Menu->Items()->Count(), 2);
        QCOMPARE(Menu->Items()->Items(0)->Items(0)->Name(), QStringLiteral("Sub1"));
        auto* Edit = dynamic_cast<TEdit*>(Form->FindComponent("edit_a"));
        // A control whose parent is Form sits in the form's client widget, not directly in its
        // top-level widget.
        QCOMPARE(Edit->Widget()->parentWidget(), Form->ClientWidget());
    }

    // Item takes its caption from Act through the Action property, and Act joins List through
    // ActionList. Checked and Enabled are set on the item alongside Action.
    void setsPropertiesWhateverTheirOrderInTheFile() {
        const auto Form = Load(QStringLiteral(R"(
            {"class": "TEdit", "name": "edit_a", "parent": "Form",
             "properties": {"Text": "Nom", "Width": 120, "Top": 30, "Left": 10}},
            {"class": "TActionList", "name": "List"},
            {"class": "TAction", "name": "Act",
             "properties": {"Caption": "Imprimer", "ActionList": "List"}},
            {"class": "TPopupMenu", "name": "Menu", "items": [
                {"class": "TMenuItem", "name": "Item",
                 "properties": {"Action": "Act", "Checked": true, "Enabled": false}}]})"));
        auto* Edit = dynamic_cast<TEdit*>(Form->FindComponent("edit_a"));
        // The height is pinned to 1 in both rectangles, so only left, top and width are compared.
        QCOMPARE(QRect(Edit->Left(), Edit->Top(), Edit->Width(), 1), QRect(10, 30, 120, 1));
        QCOMPARE(Edit->Text(), QStringLiteral("Nom"));
        auto* Item = dynamic_cast<TMenuItem*>(Form->FindComponent("Item"));
        QCOMPARE(Item->Caption(), QStringLiteral("Imprimer"));
        QVERIFY(Item->Checked());
        QVERIFY(!Item->Enabled);
        auto* List = dynamic_cast<TActionList*>(Form->FindComponent("List"));
        QCOMPARE(List->ActionCount(), 1);
    }

    void eventsReachTheHandlersWithTheirArguments() {
        // DropTarget names the form itself, and the form's own OnClose is passed through the
        // second argument.
        const auto Form = Load(QStringLiteral(R"(
            {"class": "TEdit", "name": "edit_a", "parent": "Form",
             "events": {"OnMouseDown": "Down", "OnMouseMove": "Moved"}},
            {"class": "TJvDragDrop", "name": "Drop", "properties": {"DropTarget": "Form"},
             "events": {"OnDrop": "Dropped"}},
            {"class": "TPopupMenu", "name": "Menu", "items": [
                {"class": "TMenuItem", "name": "Item", "events": {"OnClick": "Clicked"}}]})"),
                               QStringLiteral(R"("OnClose": "Closing")"));
        auto* Edit = dynamic_cast<TEdit*>(Form->FindComponent("edit_a"));
        // Events are fired directly through the components' event members, and each must reach the
        // slot named in the file with the same sender and arguments.
        Edit->OnMouseDown(Edit, mbRight, ssCtrl, 3, 4);
        QCOMPARE(Form->LastSender, Edit);
        Edit->OnMouseMove(Edit, ssShift, 5, 6);
        auto* Drop = dynamic_cast<TJvDragDrop*>(Form->FindComponent("Drop"));
        Drop->OnDrop(Drop, QPoint(7, 8), {"/a.png", "/b.png"});
        auto* Item = dynamic_cast<TMenuItem*>(Form->FindComponent("Item"));
        Item->Click();
        QCOMPARE(Form->LastSender, Item);
        TCloseAction Action = caHide;
        Form->OnClose(Form.get(), Action);
        // The expected lines are built with the same arg formatting as the handlers, so the enum
        // values need not be spelled out.
        QCOMPARE(
            Form->Calls,
            QStringList({QStringLiteral("Down %1 %2 3 4").arg(mbRight).arg(ssCtrl),
                         QStringLiteral("Moved %1 5 6").arg(ssShift), "Dropped 7 8 /a.png|/b.png",
                         "Clicked", QStringLiteral("Closing %1").arg(caHide)}));
    }

    void closeActionSetByTheHandlerComesBack() {
        // No components, only the form's OnClose.
        const auto Form = Load({}, QStringLiteral(R"("OnClose": "Closing")"));
        Form->CloseAnswer = caNone;
        TCloseAction Action = caHide;
        Form->OnClose(Form.get(), Action);
        // caHide went in, and the handler's caNone is what comes back.
        QCOMPARE(Action, caNone);
    }

    void anExceptionInAHandlerReachesTheCaller() {
        const auto Form = Load(QStringLiteral(R"(
            {"class": "TActionList", "name": "List"},
            {"class": "TAction", "name": "Act", "properties": {"ActionList": "List"},
             "events": {"OnExecute": "Failing"}})"),
                               QStringLiteral(R"("OnClose": "Closing")"));
        auto* Act = dynamic_cast<TAction*>(Form->FindComponent("Act"));
        // Act runs Failing through OnExecute, and the EIniFileException must come out of Execute
        // with its type intact.
        QVERIFY_THROWS_EXCEPTION(EIniFileException, Act->Execute());
    }

    void actionShortcutsWorkOnTheWindow() {
        const auto Form = Load(QStringLiteral(R"(
            {"class": "TActionList", "name": "List"},
            {"class": "TAction", "name": "Act",
             "properties": {"ActionList": "List", "ShortCut": "Ctrl+P"},
             "events": {"OnExecute": "Executed"}})"));
        // Exactly one QShortcut, a child of the form's widget, comes from the action's ShortCut.
        // Activating it must run the action's OnExecute handler.
        const QList<QShortcut*> Shortcuts = Form->Widget()->findChildren<QShortcut*>();
        QCOMPARE(Shortcuts.size(), 1);
        QCOMPARE(Shortcuts.first()->key(), QKeySequence(Qt::CTRL | Qt::Key_P));
        emit Shortcuts.first()->activated();
        QCOMPARE(Form->Calls, QStringList({"Executed"}));
    }

    void tabOrderFollowsTheResource() {
        const auto Form = Load(QStringLiteral(R"(
            {"class": "TEdit", "name": "edit_a", "parent": "Form", "properties": {"TabOrder": 2}},
            {"class": "TEdit", "name": "edit_b", "parent": "Form", "properties": {"TabOrder": 0}},
            {"class": "TEdit", "name": "edit_c", "parent": "Form", "properties": {"TabOrder": 1}})"));
        QList<QWidget*> Fields;
        // TabOrder 0, 1 and 2 belong to edit_b, edit_c and edit_a, which gives the expected order.
        for (const char* Name : {"edit_b", "edit_c", "edit_a"})
            Fields << dynamic_cast<TControl*>(Form->FindComponent(Name))->Widget();
        // A field's own inner widgets may sit between two fields.
        QList<QWidget*> Chain;
        QWidget* Widget = Fields.first();
        // Walks the focus chain from the first field, keeping each field the first time it is met.
        // The 50-step cap ends the loop if a field is never reached, and the comparison then
        // fails.
        for (int Step = 0; Step < 50 && Chain.size() < 3;
             ++Step, Widget = Widget->nextInFocusChain())
            if (Fields.contains(Widget) && !Chain.contains(Widget))
                Chain << Widget;
        QCOMPARE(Chain, Fields);
    }

    // Each row is a resource fault plus the French message the loader must give for it, after the
    // common prefix checked below.
    void refusesBrokenResources_data() {
        QTest::addColumn<QString>("Components");
        QTest::addColumn<QString>("FormEvents");
        QTest::addColumn<QString>("Message");
        QTest::newRow("missing handler")
            << R"({"class": "TPopupMenu", "name": "Menu", "items": [
                  {"class": "TMenuItem", "name": "Item", "events": {"OnClick": "Missing"}}]})"
            << ""
            << "Item : le gestionnaire Missing(TObject*) n'existe pas dans TLoaderForm";
        // Clicked exists but takes only a sender, while OnClose needs the (TObject*,TCloseAction&)
        // signature that the message shows.
        QTest::newRow("handler of another kind")
            << ""
            << R"("OnClose": "Clicked")"
            << "Form : le gestionnaire Clicked(TObject*,TCloseAction&) n'existe pas dans "
               "TLoaderForm";
        QTest::newRow("unknown event")
            << R"({"class": "TActionList", "name": "List", "events": {"OnClick": "Clicked"}})"
            << ""
            << "List : l'événement OnClick n'existe pas";
        QTest::newRow("unknown class")
            << R"({"class": "TButton", "name": "Button1", "parent": "Form"})"
            << ""
            << "Classe TButton introuvable";
        QTest::newRow("unknown property")
            << R"({"class": "TEdit", "name": "edit_a", "parent": "Form",
                  "properties": {"MaxLength": 3}})"
            << ""
            << "edit_a : propriété MaxLength inconnue";
        QTest::newRow("value of the wrong kind")
            << R"({"class": "TEdit", "name": "edit_a", "parent": "Form",
                  "properties": {"Left": "10"}})"
            << ""
            << "edit_a : valeur incorrecte pour la propriété Left";
        QTest::newRow("missing reference")
            << R"({"class": "TEdit", "name": "edit_a", "parent": "Form",
                  "properties": {"PopupMenu": "PopupMenu9"}})"
            << ""
            << "edit_a : composant PopupMenu9 introuvable";
        QTest::newRow("control without parent") << R"({"class": "TEdit", "name": "edit_a"})"
                                                << ""
                                                << "edit_a : contrôle sans parent";
        // Names clash regardless of case: EDIT_A collides with edit_a.
        QTest::newRow("duplicate name")
            << R"({"class": "TEdit", "name": "edit_a", "parent": "Form"},
                  {"class": "TMemo", "name": "EDIT_A", "parent": "Form"})"
            << ""
            << "nom de composant absent ou en double : « EDIT_A »";
        QTest::newRow("menu entry outside a menu") << R"({"class": "TMenuItem", "name": "Item"})"
                                                   << ""
                                                   << "Item : entrée de menu hors d'un menu";
    }

    void refusesBrokenResources() {
        QFETCH(QString, Components);
        QFETCH(QString, FormEvents);
        QFETCH(QString, Message);
        // A fresh form on the stack for each row. Every row must throw, so reaching QFAIL means
        // the fault was accepted.
        TLoaderForm Form(nullptr);
        const QString Path = Write(Components, FormEvents);
        try {
            LoadFormResource(&Form, Path);
            QFAIL("the resource loaded");
        } catch (const Exception& E) {
            // The message is a fixed prefix with the file path, followed by the row's own text.
            QCOMPARE(E.Message(),
                     QStringLiteral("Ressource de fenêtre %1 : %2").arg(Path, Message));
        }
    }

    void refusesAResourceOfAnotherClass() {
        TLoaderForm Form(nullptr);
        // The file is well formed but names TForm9, while the form being loaded is a TLoaderForm.
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 LoadFormResource(&Form, Write({}, {}, QStringLiteral("TForm9"))));
    }

    void refusesAMissingOrDamagedFile() {
        TLoaderForm Form(nullptr);
        // A path that was never written.
        QVERIFY_THROWS_EXCEPTION(
            Exception, LoadFormResource(&Form, FDir.filePath(QStringLiteral("none.json"))));
        const QString Path = FDir.filePath(QStringLiteral("damaged.json"));
        QFile File(Path);
        QVERIFY(File.open(QIODevice::WriteOnly));
        // Truncated JSON whose object is never closed.
        File.write(R"({"class": "TLoaderForm", )");
        File.close();
        QVERIFY_THROWS_EXCEPTION(Exception, LoadFormResource(&Form, Path));
    }
};

QTEST_MAIN(TestResourceLoader)
#include "tst_resourceloader.moc"
