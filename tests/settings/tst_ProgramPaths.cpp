/*
 * Checks how the program's path yields its folder, its name and its default settings file, and
 * that the ini reads and writes use that file when given an empty file name.
 * SetProgramPathForTests sets the path a test sees; cleanup clears it after every test. The table
 * rows carry the rule: the folder keeps its trailing slash, the name loses only its last
 * extension, and ".INI" is added to the name in the same folder. An empty path gives no settings
 * file, so reads return their default and writes throw EIniFileException.
 */
#include "TestFiles.h"
#include "core/Exceptions.h"
#include "core/ProgramPath.h"
#include "qm32_ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestProgramPaths : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this after every test function; std::nullopt drops the path set for the test, so
    // ProgramPathIsTheRealPathOfTheRunningProgram, which sets none, gets the running program's
    // path.
    void cleanup() { SetProgramPathForTests(std::nullopt); }
    void DerivedTexts_data();
    void DerivedTexts();
    void UnknownProgramPathGivesNoSettingsFile();
    void ProgramPathIsTheRealPathOfTheRunningProgram();
    void EmptyFileNameUsesTheFileBesideTheProgram();
};

void TestProgramPaths::DerivedTexts_data() {
    QTest::addColumn<QString>("Program");
    QTest::addColumn<QString>("Folder");
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QString>("IniFile");

    QTest::newRow("no extension") << "/opt/vorlex/vorlex"
                                  << "/opt/vorlex/"
                                  << "vorlex"
                                  << "/opt/vorlex/vorlex.INI";
    QTest::newRow("extension") << "/opt/vorlex/vorlex.exe"
                               << "/opt/vorlex/"
                               << "vorlex"
                               << "/opt/vorlex/vorlex.INI";
    // Only the last dot starts the extension: "vorlex.bin.old" keeps "vorlex.bin" as the name.
    QTest::newRow("two dots") << "/opt/vorlex/vorlex.bin.old"
                              << "/opt/vorlex/"
                              << "vorlex.bin"
                              << "/opt/vorlex/vorlex.bin.INI";
    // A dot in a folder name is not an extension; only the file part is cut.
    QTest::newRow("dot in folder") << "/home/u/Mes.Outils/vorlex"
                                   << "/home/u/Mes.Outils/"
                                   << "vorlex"
                                   << "/home/u/Mes.Outils/vorlex.INI";
    QTest::newRow("dot in folder and extension") << "/home/u/Mes.Outils/vorlex.x86_64"
                                                 << "/home/u/Mes.Outils/"
                                                 << "vorlex"
                                                 << "/home/u/Mes.Outils/vorlex.INI";
    QTest::newRow("capitals kept") << "/Opt/Outils/Vorlex.EXE"
                                   << "/Opt/Outils/"
                                   << "Vorlex"
                                   << "/Opt/Outils/Vorlex.INI";
    QTest::newRow("accented capitals kept")
        << QString::fromUtf8("/home/ÉLODIE/Vorlex") << QString::fromUtf8("/home/ÉLODIE/")
        << "Vorlex" << QString::fromUtf8("/home/ÉLODIE/Vorlex.INI");
    QTest::newRow("root folder") << "/vorlex"
                                 << "/"
                                 << "vorlex"
                                 << "/vorlex.INI";
    // A leading dot counts as the start of the extension: ".vorlex" gives an empty name and the
    // file "/opt/.INI".
    QTest::newRow("hidden file") << "/opt/.vorlex"
                                 << "/opt/"
                                 << ""
                                 << "/opt/.INI";
    QTest::newRow("spaces") << "/opt/mes outils/vor lex.bin"
                            << "/opt/mes outils/"
                            << "vor lex"
                            << "/opt/mes outils/vor lex.INI";
}

void TestProgramPaths::DerivedTexts() {
    QFETCH(QString, Program);
    QFETCH(QString, Folder);
    QFETCH(QString, Name);
    QFETCH(QString, IniFile);

    SetProgramPathForTests(Program);
    QCOMPARE(GetProgramFolder(), Folder);
    QCOMPARE(GetProgramName(), Name);
    QCOMPARE(GetDefaultIniFileName(), IniFile);
}

void TestProgramPaths::UnknownProgramPathGivesNoSettingsFile() {
    // An empty QString, unlike std::nullopt, sets the program path to unknown.
    SetProgramPathForTests(QString());
    QCOMPARE(GetDefaultIniFileName(), QString());
    // Reads fall back to their default and writes are refused, rather than
    // reaching a ".INI" file in the current folder.
    QTemporaryDir Dir;
    const QString Current = QDir::currentPath();
    // The current folder becomes an empty temporary one, so any file made relative to it shows up
    // in the listing below.
    QVERIFY(QDir::setCurrent(Dir.path()));
    QCOMPARE(ReadIniString("S", "K", "def", ""), QString("def"));
    QVERIFY_THROWS_EXCEPTION(EIniFileException, WriteIniString("S", "K", "v", ""));
    QVERIFY(QDir(Dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                .isEmpty());
    // The current folder is put back before Dir is removed at the end of the scope.
    QVERIFY(QDir::setCurrent(Current));
}

void TestProgramPaths::ProgramPathIsTheRealPathOfTheRunningProgram() {
    // canonicalFilePath resolves symbolic links, so ProgramPath must give the real file, not the
    // name it was started by.
    const QString Expected = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    QVERIFY(!Expected.isEmpty());
    QCOMPARE(ProgramPath(), Expected);
    // The folder is the absolute path with a trailing slash, as in the table rows above.
    QCOMPARE(GetProgramFolder(), QFileInfo(Expected).absolutePath() + "/");
}

void TestProgramPaths::EmptyFileNameUsesTheFileBesideTheProgram() {
    QTemporaryDir Dir;
    // Only the path is used, and the file need not exist; "Vorlex.INI" is placed beside it with
    // its capitals kept.
    SetProgramPathForTests(Dir.filePath("Vorlex.bin"));
    // No settings file exists yet, so the read gives its default.
    QCOMPARE(ReadIniInteger("FONT", "SIZE", 9, ""), 9);
    WriteIniInteger("FONT", "SIZE", 12, "");
    QVERIFY(QFileInfo::exists(Dir.filePath("Vorlex.INI")));
    // The new file holds only the one section and key that were written.
    QCOMPARE(FileBytes(Dir.filePath("Vorlex.INI")), QByteArray("[FONT]\nSIZE=12\n"));
    QCOMPARE(ReadIniInteger("FONT", "SIZE", 9, ""), 12);
    // Reading by the full path and by an empty name reaches the same file.
    QCOMPARE(ReadIniInteger("FONT", "SIZE", 9, Dir.filePath("Vorlex.INI")), 12);
}

QTEST_GUILESS_MAIN(TestProgramPaths)
#include "tst_ProgramPaths.moc"
