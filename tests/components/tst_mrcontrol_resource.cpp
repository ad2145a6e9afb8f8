/*
 * Loads JSON window resources through LoadFormResource and checks how the published properties of
 * a TMRControl named MRControl1 are set, defaulted or refused. Load writes each resource to a new
 * file in a temporary directory and builds a TMRForm from it. initTestCase must run first,
 * registering the TMRControl factory so the loader can create the component from its class name. A
 * refused value surfaces as EInvalidOperation, whose message ends with the component name and a
 * reason.
 */
#include "MRControl_32.h"
#include "core/Exceptions.h"
#include "forms/Form.h"
#include "resources/ComponentRegistry.h"
#include "resources/ResourceLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A window that holds the component, as the main window does.
class TMRForm : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};

// A window resource sets the component's published properties.
class TstMRControlResource : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // Counts the calls to Load so each one writes a file of its own.
    int FCount = 0;

    // Stops the whole run with qFatal if the file cannot be written.
    std::unique_ptr<TMRForm> Load(const QString& Properties) {
        const QString Path = FDir.filePath(QStringLiteral("form%1.json").arg(++FCount));
        QFile File(Path);
        if (!File.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(Path));
        // Properties is spliced in as JSON members, so callers pass text without the surrounding
        // braces.
        File.write(QStringLiteral(R"({"class": "TMRForm", "name": "Form", "components": [
                                     {"class": "TMRControl", "name": "MRControl1",
                                      "properties": {%1}}]})")
                       .arg(Properties)
                       .toUtf8());
        File.close();
        // The form is held by a unique_ptr before loading, so it is freed during unwinding if
        // LoadFormResource throws.
        auto Form = std::make_unique<TMRForm>(nullptr);
        LoadFormResource(Form.get(), Path);
        return Form;
    }

    static TMRControl* Component(TForm* Form) {
        // dynamic_cast yields null when the component found is not a TMRControl.
        return dynamic_cast<TMRControl*>(Form->FindComponent(QStringLiteral("MRControl1")));
    }

private slots:
    void initTestCase() {
        // The factory receives the owner, which is the form being loaded.
        RegisterComponentClass(QStringLiteral("TMRControl"),
                               [](TComponent* Owner) { return new TMRControl(Owner); });
    }

    void setsEveryProperty() {
        const auto Form = Load(QStringLiteral(R"(
            "MRAction": "aMove", "ResizeCombiKey": "cAlt", "MoveCombiKey": "cNone",
            "MoveCursor": -21,
            "ResizeCursors": {"SizeNESW": -3, "SizeNWSE": -20, "SizeNS": -14, "SizeWE": -15})"));
        TMRControl* MR = Component(Form.get());
        QVERIFY(MR != nullptr);
        // The component is owned by the form the resource built.
        QCOMPARE(MR->Owner(), Form.get());
        QCOMPARE(MR->MRAction(), aMove);
        QCOMPARE(MR->ResizeCombiKey(), cAlt);
        QCOMPARE(MR->MoveCombiKey(), cNone);
        QCOMPARE(MR->MoveCursor(), TCursor(-21));
        QCOMPARE(MR->ResizeCursors()->SizeNESW(), TCursor(-3));
        QCOMPARE(MR->ResizeCursors()->SizeNWSE(), TCursor(-20));
        QCOMPARE(MR->ResizeCursors()->SizeNS(), TCursor(-14));
        QCOMPARE(MR->ResizeCursors()->SizeWE(), TCursor(-15));
    }

    void valuesLeftOutKeepTheirDefaults() {
        // A partial ResizeCursors object changes only SizeNS; the other members and cursors keep
        // the values checked below.
        const auto Form = Load(QStringLiteral(R"("MRAction": "aResize",
                                                 "ResizeCursors": {"SizeNS": 5})"));
        TMRControl* MR = Component(Form.get());
        QCOMPARE(MR->MRAction(), aResize);
        QCOMPARE(MR->ResizeCombiKey(), cShift);
        QCOMPARE(MR->MoveCombiKey(), cCtrl);
        QCOMPARE(MR->MoveCursor(), TCursor(0));
        QCOMPARE(MR->ResizeCursors()->SizeNESW(), TCursor(-6));
        QCOMPARE(MR->ResizeCursors()->SizeNWSE(), TCursor(-8));
        QCOMPARE(MR->ResizeCursors()->SizeNS(), TCursor(5));
        QCOMPARE(MR->ResizeCursors()->SizeWE(), TCursor(-9));
    }

    void badValuesAreRefused_data() {
        QTest::addColumn<QString>("Properties");
        QTest::addColumn<QString>("Message");
        QTest::newRow("unknown key") << R"("MoveCombiKey": "cWin")"
                                     << "valeur incorrecte pour la propriété MoveCombiKey";
        // A combination key given as a number is refused; only the enum's names are accepted.
        QTest::newRow("key as a number") << R"("ResizeCombiKey": 1)"
                                         << "valeur incorrecte pour la propriété ResizeCombiKey";
        // A name from another enum is refused for MRAction.
        QTest::newRow("action of another type") << R"("MRAction": "cCtrl")"
                                                << "valeur incorrecte pour la propriété MRAction";
        QTest::newRow("cursor as a text") << R"("MoveCursor": "crDrag")"
                                          << "valeur incorrecte pour la propriété MoveCursor";
        // A cursor must be a whole number.
        QTest::newRow("fractional cursor") << R"("MoveCursor": 1.5)"
                                           << "valeur incorrecte pour la propriété MoveCursor";
        QTest::newRow("unknown cursor property")
            << R"("ResizeCursors": {"SizeAll": -22})"
            << "valeur incorrecte pour la propriété ResizeCursors.SizeAll";
        // ResizeCursors must be a nested object.
        QTest::newRow("cursors not nested") << R"("ResizeCursors": -6)"
                                            << "valeur incorrecte pour la propriété ResizeCursors";
        // objectName, though a QObject property, is reported as unknown.
        QTest::newRow("QObject's own name") << R"("objectName": "x")"
                                            << "propriété objectName inconnue";
        QTest::newRow("unknown property") << R"("MoveKey": "cAlt")"
                                          << "propriété MoveKey inconnue";
    }

    void badValuesAreRefused() {
        QFETCH(QString, Properties);
        QFETCH(QString, Message);
        // If Load returns, QFAIL ends the row; otherwise only the message suffix after the
        // component name is compared.
        try {
            Load(Properties);
            QFAIL("resource accepted");
        } catch (const EInvalidOperation& E) {
            // QVERIFY2 prints the full message when the suffix does not match.
            QVERIFY2(E.Message().endsWith(QStringLiteral("MRControl1 : ") + Message),
                     qPrintable(E.Message()));
        }
    }
};

QTEST_MAIN(TstMRControlResource)
#include "tst_mrcontrol_resource.moc"
