/*
 * Tests the routines that save and restore the ticks of menu items in the CASES_A_COCHER section
 * of a settings file. Before every test, init builds a fresh form named Form1 and a new temporary
 * directory. Each test then adds items through AddItem, calls SaveCheckStates or LoadCheckStates,
 * and inspects the file bytes or the items' ticks. The cases fix which components qualify: a menu
 * item, derived ones included, whose name holds chk_ anywhere, with ASCII letters in any case.
 * They also fix that loading never runs OnClick, that a form with nothing qualifying writes no
 * file, and that an empty file name falls back to the program's settings file.
 */
#include "TestFiles.h"
#include "core/Exceptions.h"
#include "core/ProgramPath.h"
#include "forms/Form.h"
#include "forms/MenuItem.h"
#include "qm32_ini.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

// A class derived from the menu item qualifies as a menu item.
class TRadioMenuItem : public TMenuItem {
    Q_OBJECT
public:
    using TMenuItem::TMenuItem;
};

} // namespace

// QTest runs init before and cleanup after every private slot, so each test starts with an empty
// form and an empty directory.
class TestCheckStates : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void WhichComponentsQualify_data();
    void WhichComponentsQualify();
    void SaveStoresEveryQualifyingItemUnderItsOwnName();
    void LoadSetsTheTickWithoutRunningTheClickHandler();
    void StoredStatesThatAreNoIntegerChangeNothing();
    void NoQualifyingItemCreatesNoFile();
    void ItemNotOwnedByTheWindowIsNotVisited();
    void EmptyFileNameUsesTheSettingsFile();
    void RefusedWriteLeavesTheRoutine();

private:
    TMenuItem* AddItem(const QString& Name, bool Checked);
    QString Ini() const { return FDir->filePath("states.INI"); }

    // Replaced in each init, so a file left by one test never reaches the next one.
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TForm> FForm;
    // Counts OnClick calls of items made by AddItem; tests assert it stays 0 to show that neither
    // save nor load runs the handler.
    int FClicks = 0;
};

void TestCheckStates::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    // The program path is vorlex inside the temporary directory, so an empty file name resolves to
    // vorlex.INI beside it.
    SetProgramPathForTests(FDir->filePath("vorlex"));
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetName("Form1");
    FClicks = 0;
}

void TestCheckStates::cleanup() {
    // Destroying the form also destroys every item it owns, before the program path is reset.
    FForm.reset();
    SetProgramPathForTests(std::nullopt);
}

// The form is the owner, so the item is among the form's components, which is what save and load
// walk.
TMenuItem* TestCheckStates::AddItem(const QString& Name, bool Checked) {
    auto* Item = new TMenuItem(FForm.get());
    Item->SetName(Name);
    Item->SetChecked(Checked);
    Item->AutoCheck = true;
    Item->OnClick = [this](TObject*) { ++FClicks; };
    return Item;
}

void TestCheckStates::WhichComponentsQualify_data() {
    QTest::addColumn<QString>("Name");
    QTest::addColumn<bool>("MenuItem");
    QTest::addColumn<bool>("Qualifies");

    QTest::newRow("chk_encadrer") << "chk_encadrer" << true << true;
    QTest::newRow("chk_PrintAndClose") << "chk_PrintAndClose" << true << true;
    QTest::newRow("Chk_Extra") << "Chk_Extra" << true << true;
    QTest::newRow("CHK_X") << "CHK_X" << true << true;
    QTest::newRow("optchk_1") << "optchk_1" << true << true;
    QTest::newRow("chK_ at the end") << "optionchK_" << true << true;
    QTest::newRow("chkbox") << "chkbox" << true << false;
    QTest::newRow("chk1") << "chk1" << true << false;
    QTest::newRow("chk-") << "chk-x" << true << false;
    // U+212A, the Kelvin sign, lowercases to an ASCII k under full Unicode case mapping, so only
    // an ASCII-only comparison rejects this name.
    QTest::newRow("Kelvin sign is no K") << QString("CH") + QChar(0x212A) + "_x" << true << false;
    QTest::newRow("no name") << "" << true << false;
    // A plain component with a qualifying name is skipped, so no file is created.
    QTest::newRow("not a menu item") << "chk_encadrer" << false << false;
}

void TestCheckStates::WhichComponentsQualify() {
    QFETCH(QString, Name);
    QFETCH(bool, MenuItem);
    QFETCH(bool, Qualifies);

    if (MenuItem) {
        AddItem(Name, true);
    } else {
        auto* Component = new TComponent(FForm.get());
        Component->SetName(Name);
    }
    // A ticked qualifying item is stored as 1; "absent" shows that no key was written.
    SaveCheckStates(FForm.get(), Ini());
    QCOMPARE(ReadIniString("CASES_A_COCHER", Name, "absent", Ini()),
             Qualifies ? QString("1") : QString("absent"));
    QCOMPARE(QFileInfo::exists(Ini()), Qualifies);

    // Writing false and then loading unticks only a qualifying item; a non-qualifying one keeps
    // the tick that AddItem gave it.
    if (MenuItem) {
        WriteIniBool("CASES_A_COCHER", Name, false, Ini());
        LoadCheckStates(FForm.get(), Ini());
        QCOMPARE(static_cast<TMenuItem*>(FForm->Components(0))->Checked(), !Qualifies);
    }
}

void TestCheckStates::SaveStoresEveryQualifyingItemUnderItsOwnName() {
    AddItem("chk_encadrer", true);
    AddItem("mnu_Quitter", true);
    AddItem("chk_image", false);
    auto* Derived = new TRadioMenuItem(FForm.get());
    Derived->SetName("chk_maxi");
    Derived->SetChecked(true);
    AddItem("chk_PrintAndClose", false);
    SaveCheckStates(FForm.get(), Ini());
    // Keys follow creation order, including the derived item, and mnu_Quitter is left out.
    QCOMPARE(FileBytes(Ini()), QByteArray("[CASES_A_COCHER]\n"
                                          "chk_encadrer=1\n"
                                          "chk_image=0\n"
                                          "chk_maxi=1\n"
                                          "chk_PrintAndClose=0\n"));
    QCOMPARE(FClicks, 0);
}

void TestCheckStates::LoadSetsTheTickWithoutRunningTheClickHandler() {
    TMenuItem* Frame = AddItem("chk_encadrer", true);
    TMenuItem* Picture = AddItem("chk_image", false);
    TMenuItem* Same = AddItem("chk_maxi", true);
    TMenuItem* Absent = AddItem("chk_PrintAndClose", true);
    // Turning AutoCheck off shows that load sets the tick directly rather than through a click.
    Picture->AutoCheck = false;
    // Section and key match whatever their case, a stored 2 ticks the item, and chk_PrintAndClose
    // has no key, so it keeps its tick.
    QVERIFY(WriteFileBytes(Ini(), "[cases_a_cocher]\n"
                                  "CHK_ENCADRER=0\n"
                                  "chk_image=2\n"
                                  "chk_maxi=1\n"));
    LoadCheckStates(FForm.get(), Ini());
    QCOMPARE(Frame->Checked(), false);
    QCOMPARE(Picture->Checked(), true);
    QCOMPARE(Same->Checked(), true);
    QCOMPARE(Absent->Checked(), true);
    QCOMPARE(FClicks, 0);
}

void TestCheckStates::StoredStatesThatAreNoIntegerChangeNothing() {
    TMenuItem* On = AddItem("chk_a", true);
    TMenuItem* Off = AddItem("chk_b", false);
    // Neither oui nor an empty value is an integer, so each item keeps its current tick instead of
    // taking a default.
    QVERIFY(WriteFileBytes(Ini(), "[CASES_A_COCHER]\nchk_a=oui\nchk_b=\n"));
    LoadCheckStates(FForm.get(), Ini());
    QCOMPARE(On->Checked(), true);
    QCOMPARE(Off->Checked(), false);
}

void TestCheckStates::NoQualifyingItemCreatesNoFile() {
    AddItem("mnu_fermer", true);
    auto* Component = new TComponent(FForm.get());
    Component->SetName("chk_notamenu");
    SaveCheckStates(FForm.get(), Ini());
    LoadCheckStates(FForm.get(), Ini());
    // Loading from a file that does not exist must not create it either.
    QVERIFY(!QFileInfo::exists(Ini()));
}

void TestCheckStates::ItemNotOwnedByTheWindowIsNotVisited() {
    TMenuItem* Tools = AddItem("mnu_outils", false);
    TMenuItem* Owned = AddItem("chk_owned", true);
    Tools->Add(Owned);
    // Created at run time with another owner, then put in the window's menu.
    TComponent Elsewhere(nullptr);
    auto* Foreign = new TMenuItem(&Elsewhere);
    Foreign->SetName("chk_foreign");
    Foreign->SetChecked(true);
    Tools->Add(Foreign);

    // Only components owned by the form are visited, not the menu tree, so chk_foreign is neither
    // saved nor loaded even though Tools holds it.
    SaveCheckStates(FForm.get(), Ini());
    QCOMPARE(FileBytes(Ini()), QByteArray("[CASES_A_COCHER]\nchk_owned=1\n"));

    WriteIniBool("CASES_A_COCHER", "chk_foreign", false, Ini());
    WriteIniBool("CASES_A_COCHER", "chk_owned", false, Ini());
    LoadCheckStates(FForm.get(), Ini());
    QCOMPARE(Owned->Checked(), false);
    QCOMPARE(Foreign->Checked(), true);
}

void TestCheckStates::EmptyFileNameUsesTheSettingsFile() {
    TMenuItem* Item = AddItem("chk_image", true);
    // An empty name writes to vorlex.INI, the settings file beside the program path set in init.
    SaveCheckStates(FForm.get(), "");
    QCOMPARE(FileBytes(FDir->filePath("vorlex.INI")),
             QByteArray("[CASES_A_COCHER]\nchk_image=1\n"));
    WriteIniBool("CASES_A_COCHER", "chk_image", false, "");
    LoadCheckStates(FForm.get(), "");
    QCOMPARE(Item->Checked(), false);
}

void TestCheckStates::RefusedWriteLeavesTheRoutine() {
    AddItem("chk_a", true);
    AddItem("chk_b", true);
    QVERIFY(WriteFileBytes(Ini(), "[CASES_A_COCHER]\nchk_a=0\n"));
    // The file is read-only, so the save throws EIniFileException and the file stays byte for byte
    // as it was, with chk_a still 0.
    QCOMPARE(chmod(QFile::encodeName(Ini()).constData(), 0444), 0);
    QVERIFY_THROWS_EXCEPTION(EIniFileException, SaveCheckStates(FForm.get(), Ini()));
    QCOMPARE(FileBytes(Ini()), QByteArray("[CASES_A_COCHER]\nchk_a=0\n"));
}

QTEST_MAIN(TestCheckStates)
#include "tst_CheckStates.moc"
