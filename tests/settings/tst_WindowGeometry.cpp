/*
 * Tests SaveWindowGeometry and LoadWindowGeometry, which store a TForm's geometry as
 * "Left:Top:Width:Height". The entry sits under a section named after the program file's base
 * name, with the form's name as its key. init fixes the program path and the work area through
 * test overrides and creates a form named Form1; cleanup deletes the form and then clears both
 * overrides. Loading applies the four parts in order, clamps the window to the work area, and
 * raises EConvertError at the first part that is not an integer.
 */
#include "TestFiles.h"
#include "core/Exceptions.h"
#include "core/ProgramPath.h"
#include "forms/CaptionForm.h"
#include "forms/Form.h"
#include "input/Screen.h"
#include "qm32_ini.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestWindowGeometry : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void SaveStoresOuterGeometryUnderProgramNameAndWindowName();
    void SaveToTheSettingsFileWhenNoFileIsNamed();
    void LoadApplies_data();
    void LoadApplies();
    void NoStoredValueKeepsTheWindowButClamps_data();
    void NoStoredValueKeepsTheWindowButClamps();
    void BadPartRaisesAfterThePartsBeforeIt_data();
    void BadPartRaisesAfterThePartsBeforeIt();
    void SaveThenLoadKeepsTheGeometry();
    void MinimizedWindowStoresItsRestoredGeometry_data();
    void MinimizedWindowStoresItsRestoredGeometry();
    void ClampsUseTheDisplaysWorkArea();

private:
    // Sets the four properties and checks that the form took them exactly, so each test starts
    // from a known geometry.
    void Place(int Left, int Top, int Width, int Height);
    QRect Geometry() const;
    QString Ini() const { return FDir->filePath("geometry.INI"); }

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TForm> FForm;
};

void TestWindowGeometry::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    // With this path the section is named "Vorlex", and the default settings file is Vorlex.INI in
    // the same directory.
    SetProgramPathForTests(FDir->filePath("Vorlex.bin"));
    // A fixed work area keeps the clamping expectations independent of the real display.
    SetWorkAreaForTests(QSize(1920, 1040));
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetName("Form1");
}

void TestWindowGeometry::cleanup() {
    FForm.reset();
    SetWorkAreaForTests(std::nullopt);
    SetProgramPathForTests(std::nullopt);
}

void TestWindowGeometry::Place(int Left, int Top, int Width, int Height) {
    FForm->SetLeft(Left);
    FForm->SetTop(Top);
    FForm->SetWidth(Width);
    FForm->SetHeight(Height);
    QCOMPARE(Geometry(), QRect(Left, Top, Width, Height));
}

QRect TestWindowGeometry::Geometry() const {
    return QRect(FForm->Left(), FForm->Top(), FForm->Width(), FForm->Height());
}

void TestWindowGeometry::SaveStoresOuterGeometryUnderProgramNameAndWindowName() {
    Place(120, 80, 832, 739);
    SaveWindowGeometry(FForm.get(), Ini());
    // Negative coordinates are stored as they are, and the second save replaces the entry.
    QCOMPARE(FileBytes(Ini()), QByteArray("[Vorlex]\nForm1=120:80:832:739\n"));

    Place(-50, -20, 800, 600);
    SaveWindowGeometry(FForm.get(), Ini());
    QCOMPARE(FileBytes(Ini()), QByteArray("[Vorlex]\nForm1=-50:-20:800:600\n"));
}

void TestWindowGeometry::SaveToTheSettingsFileWhenNoFileIsNamed() {
    Place(1, 2, 300, 400);
    // An empty file name means Vorlex.INI next to the program path.
    SaveWindowGeometry(FForm.get(), "");
    QCOMPARE(FileBytes(FDir->filePath("Vorlex.INI")), QByteArray("[Vorlex]\nForm1=1:2:300:400\n"));
    Place(5, 5, 500, 500);
    LoadWindowGeometry(FForm.get(), "");
    QCOMPARE(Geometry(), QRect(1, 2, 300, 400));
}

// Rows trace the clamping rules. Width and height are capped to the work area, a negative top
// becomes 0, and a left greater than the work-area width becomes that width minus the form's width
// at that moment. Left is applied before width, so the current 832 is used. For
// "2500:-10:2000:1200", left becomes 1920 - 832 = 1088, top becomes 0, and width and height become
// 1920 and 1040. A negative left, a left equal to the width, and a top below the area are kept.
void TestWindowGeometry::LoadApplies_data() {
    QTest::addColumn<QSize>("WorkArea");
    QTest::addColumn<QRect>("Current");
    QTest::addColumn<QString>("Stored");
    QTest::addColumn<QRect>("Expected");

    const QRect Current(10, 20, 832, 739);
    const QSize Hd(1920, 1040);
    QTest::newRow("plain") << Hd << Current << "120:80:832:739" << QRect(120, 80, 832, 739);
    QTest::newRow("left of the display, above it")
        << QSize(800, 600) << Current << "-50:-20:800:600" << QRect(-50, 0, 800, 600);
    QTest::newRow("right of the display, too large")
        << Hd << Current << "2500:-10:2000:1200" << QRect(1088, 0, 1920, 1040);
    QTest::newRow("left equal to the width stays")
        << Hd << Current << "1920:0:832:739" << QRect(1920, 0, 832, 739);
    QTest::newRow("left one past the width moves")
        << Hd << Current << "1921:0:500:739" << QRect(1920 - 832, 0, 500, 739);
    QTest::newRow("right part past the edge stays")
        << Hd << Current << "1500:10:832:739" << QRect(1500, 10, 832, 739);
    QTest::newRow("width and height equal to the work area stay")
        << Hd << Current << "0:0:1920:1040" << QRect(0, 0, 1920, 1040);
    QTest::newRow("one pixel more is clamped")
        << Hd << Current << "0:0:1921:1041" << QRect(0, 0, 1920, 1040);
    QTest::newRow("top below the work area stays")
        << Hd << Current << "0:5000:832:739" << QRect(0, 5000, 832, 739);
    // Parts after the fourth are ignored, even junk.
    QTest::newRow("five parts") << Hd << Current << "100:50:800:600:7" << QRect(100, 50, 800, 600);
    QTest::newRow("trailing colon")
        << Hd << Current << "100:50:800:600:" << QRect(100, 50, 800, 600);
    QTest::newRow("junk fifth part")
        << Hd << Current << "100:50:800:600:junk" << QRect(100, 50, 800, 600);
    // A leading space in a part is accepted, although a trailing one is not, as a later row shows.
    QTest::newRow("leading spaces")
        << Hd << Current << "100: 50:800:600" << QRect(100, 50, 800, 600);
    // "$" and "0x" hexadecimal forms and a plus sign are accepted: $64 is 100 and 0x320 is 800.
    QTest::newRow("hexadecimal and signs")
        << Hd << Current << "$64:+50:0x320:600" << QRect(100, 50, 800, 600);
}

void TestWindowGeometry::LoadApplies() {
    QFETCH(QSize, WorkArea);
    QFETCH(QRect, Current);
    QFETCH(QString, Stored);
    QFETCH(QRect, Expected);

    SetWorkAreaForTests(WorkArea);
    Place(Current.x(), Current.y(), Current.width(), Current.height());
    // The section and key are written in a different case from the one the load uses, so this
    // checks that the lookup ignores case.
    WriteIniString("VORLEX", "form1", Stored, Ini());
    LoadWindowGeometry(FForm.get(), Ini());
    QCOMPARE(Geometry(), Expected);
}

// With no stored entry, the current geometry is kept but still clamped. For example, left 2000
// becomes 1920 - 832 = 1088 and height 1111 becomes 1040.
void TestWindowGeometry::NoStoredValueKeepsTheWindowButClamps_data() {
    QTest::addColumn<QRect>("Current");
    QTest::addColumn<QRect>("Expected");
    QTest::newRow("fits") << QRect(100, 100, 832, 739) << QRect(100, 100, 832, 739);
    QTest::newRow("too wide") << QRect(-10, 100, 2400, 739) << QRect(-10, 100, 1920, 739);
    QTest::newRow("above") << QRect(100, -30, 832, 739) << QRect(100, 0, 832, 739);
    QTest::newRow("past the right") << QRect(2000, 0, 832, 1111) << QRect(1088, 0, 832, 1040);
}

void TestWindowGeometry::NoStoredValueKeepsTheWindowButClamps() {
    QFETCH(QRect, Current);
    QFETCH(QRect, Expected);
    Place(Current.x(), Current.y(), Current.width(), Current.height());
    LoadWindowGeometry(FForm.get(), Ini());
    QCOMPARE(Geometry(), Expected);
    QVERIFY(!QFileInfo::exists(Ini()));
}

// Expected is the geometry after the parts before the bad one have been applied. A missing fourth
// part counts as an empty part, so three parts fail on "". An empty value fails on its first part
// before anything is applied.
void TestWindowGeometry::BadPartRaisesAfterThePartsBeforeIt_data() {
    QTest::addColumn<QString>("Stored");
    QTest::addColumn<QString>("BadPart");
    QTest::addColumn<QRect>("Expected");

    const QRect Current(10, 20, 832, 739);
    QTest::newRow("space before a colon") << "100 :50:800:600"
                                          << "100 " << Current;
    QTest::newRow("empty second part") << "100::800:600"
                                       << "" << QRect(100, 20, 832, 739);
    QTest::newRow("bad third part") << "100:50:8OO:600"
                                    << "8OO" << QRect(100, 50, 832, 739);
    QTest::newRow("bad fourth part") << "100:50:800:600px"
                                     << "600px" << QRect(100, 50, 800, 739);
    QTest::newRow("out of range") << "2147483648:50:800:600"
                                  << "2147483648" << Current;
    QTest::newRow("three parts") << "100:50:800"
                                 << "" << QRect(100, 50, 800, 739);
    QTest::newRow("three parts, final colon") << "100:50:800:"
                                              << "" << QRect(100, 50, 800, 739);
    QTest::newRow("empty value") << ""
                                 << "" << Current;
    QTest::newRow("words") << "gauche:haut:large:haut"
                           << "gauche" << Current;
}

void TestWindowGeometry::BadPartRaisesAfterThePartsBeforeIt() {
    QFETCH(QString, Stored);
    QFETCH(QString, BadPart);
    QFETCH(QRect, Expected);

    Place(10, 20, 832, 739);
    WriteIniString("Vorlex", "Form1", Stored, Ini());
    try {
        LoadWindowGeometry(FForm.get(), Ini());
        QFAIL("no conversion error");
    } catch (const EConvertError& E) {
        // The message quotes the bad part between doubled single quotes.
        QCOMPARE(E.Message(),
                 QString::fromUtf8("''%1'' n'est pas une valeur entière valide").arg(BadPart));
    }
    QCOMPARE(Geometry(), Expected);
}

void TestWindowGeometry::SaveThenLoadKeepsTheGeometry() {
    Place(-300, 15, 1024, 768);
    SaveWindowGeometry(FForm.get(), Ini());
    Place(0, 0, 400, 300);
    LoadWindowGeometry(FForm.get(), Ini());
    QCOMPARE(Geometry(), QRect(-300, 15, 1024, 768));

    // Another window of the same program has its own entry.
    TForm Other(nullptr);
    Other.SetName("Form2");
    Other.SetLeft(7);
    SaveWindowGeometry(&Other, Ini());
    Place(0, 0, 400, 300);
    LoadWindowGeometry(FForm.get(), Ini());
    QCOMPARE(Geometry(), QRect(-300, 15, 1024, 768));
}

void TestWindowGeometry::MinimizedWindowStoresItsRestoredGeometry_data() {
    QTest::addColumn<bool>("CaptionRow");
    QTest::addColumn<bool>("MaximizedFirst");
    QTest::newRow("framed, minimized") << false << false;
    QTest::newRow("framed, maximized then minimized") << false << true;
    QTest::newRow("caption row, minimized") << true << false;
    QTest::newRow("caption row, maximized then minimized") << true << true;
}

void TestWindowGeometry::MinimizedWindowStoresItsRestoredGeometry() {
    QFETCH(bool, CaptionRow);
    QFETCH(bool, MaximizedFirst);

    // reset deletes the form that init made before taking the new one, which may be a
    // TCaptionForm.
    FForm.reset(CaptionRow ? new TCaptionForm(nullptr) : new TForm(nullptr));
    FForm->SetName("Form1");
    FForm->Show();
    // The window must be exposed before its state changes, so that maximize and minimize are
    // handled by the window system.
    QVERIFY(QTest::qWaitForWindowExposed(FForm->Widget()));
    Place(120, 80, 832, 739);
    if (MaximizedFirst) {
        FForm->Widget()->showMaximized();
        // The caption row's window turns a maximize back at once.
        if (CaptionRow)
            QVERIFY(!FForm->Widget()->isMaximized());
        else
            QTRY_VERIFY(FForm->Width() != 832);
    }
    FForm->Widget()->showMinimized();
    QTRY_VERIFY(FForm->Widget()->isMinimized());

    // While minimized, the form still reports its restored geometry, and this is what gets saved.
    QCOMPARE(Geometry(), QRect(120, 80, 832, 739));
    SaveWindowGeometry(FForm.get(), Ini());
    QCOMPARE(ReadIniString("Vorlex", "Form1", "", Ini()), QString("120:80:832:739"));
}

// Clearing the override makes ScreenWorkAreaWidth and ScreenWorkAreaHeight follow the primary
// screen's available geometry.
void TestWindowGeometry::ClampsUseTheDisplaysWorkArea() {
    SetWorkAreaForTests(std::nullopt);
    const QRect Available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(!Available.isEmpty());
    QCOMPARE(ScreenWorkAreaWidth(), Available.width());
    QCOMPARE(ScreenWorkAreaHeight(), Available.height());
    Place(0, 0, 300, 200);
    WriteIniString("Vorlex", "Form1",
                   QString("%1:0:%2:%3")
                       .arg(Available.width() + 1)
                       .arg(Available.width() + 5)
                       .arg(Available.height() + 5),
                   Ini());
    // The stored left is one past the width, so it moves to the width minus the current 300. Width
    // and height are then capped to the available size.
    LoadWindowGeometry(FForm.get(), Ini());
    QCOMPARE(Geometry(), QRect(Available.width() - 300, 0, Available.width(), Available.height()));
}

QTEST_MAIN(TestWindowGeometry)
#include "tst_WindowGeometry.moc"
