/*
 * Exercises the INI helpers ReadIniString, ReadIniInteger and ReadIniBool and their Write
 * counterparts against one file in a fresh temporary directory per test. Reads never create the
 * file and fall back to their default when a value is missing or cannot be converted. Writes
 * create or update the file in place and keep its other lines, its layout and its permissions.
 * Names match without regard to case, and string reads are cut to 2047 UTF-16 units. Failed writes
 * raise EIniFileException with a French message and leave the file untouched.
 */
#include "Exceptions.h"
#include "TestFiles.h"
#include "qm32_ini.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

class TestTypedValues : public QObject {
    Q_OBJECT
private slots:
    void init();
    void MissingFileReadsDefaults();
    void NamesMatchWithoutRegardToCase_data();
    void NamesMatchWithoutRegardToCase();
    void EmptyValueIsNotTheDefault();
    void IntegerAndBooleanForms_data();
    void IntegerAndBooleanForms();
    void StoredTextsReadAsIntegersAndBooleans_data();
    void StoredTextsReadAsIntegersAndBooleans();
    void LongValuesAreCut();
    void LongDefaultIsCut();
    void CutKeepsACharacterOutsideTheBasicPlaneWhole();
    void ReadOnlyFileRefusesWrites();
    void RefusedPaths_data();
    void RefusedPaths();
    void FirstOccurrenceWins();
    void NewEntryJoinsItsSection();
    void WriteKeepsThePermissions();

private:
    // Path of the file under test. It does not exist until a test writes it.
    QString Ini() const { return FDir->filePath("vorlex.INI"); }
    std::unique_ptr<QTemporaryDir> FDir;
};

// QTest runs init before each test function and before each data row. Replacing the pointer
// deletes the previous directory, so every run starts empty.
void TestTypedValues::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestTypedValues::MissingFileReadsDefaults() {
    QCOMPARE(ReadIniString("OPTIONS", "IMAGE", "image.png", Ini()), QString("image.png"));
    QCOMPARE(ReadIniInteger("edit_patient", "TOP", 57, Ini()), 57);
    QCOMPARE(ReadIniBool("CASES_A_COCHER", "chk_image", true, Ini()), true);
    QCOMPARE(ReadIniBool("CASES_A_COCHER", "chk_image", false, Ini()), false);
    // The three reads left no file behind. The first write then creates it with only the section
    // header and the one entry.
    QVERIFY(!QFileInfo::exists(Ini()));
    WriteIniString("OPTIONS", "IMAGE", "a.png", Ini());
    QCOMPARE(FileBytes(Ini()), QByteArray("[OPTIONS]\nIMAGE=a.png\n"));
}

void TestTypedValues::NamesMatchWithoutRegardToCase_data() {
    QTest::addColumn<QString>("WrittenSection");
    QTest::addColumn<QString>("WrittenKey");
    QTest::addColumn<QString>("SecondSection");
    QTest::addColumn<QString>("SecondKey");
    QTest::addColumn<QString>("ReadSection");
    QTest::addColumn<QString>("ReadKey");

    QTest::newRow("ascii") << "Edit_DDN2"
                           << "TOP"
                           << "EDIT_ddn2"
                           << "Top"
                           << "edit_ddn2"
                           << "top";
    QTest::newRow("accented") << QString::fromUtf8("Prénom") << QString::fromUtf8("Été")
                              << QString::fromUtf8("PRÉNOM") << QString::fromUtf8("ÉTÉ")
                              << QString::fromUtf8("prénom") << QString::fromUtf8("été");
}

// After the second write, which uses different case, all three spellings read the same value. The
// second write therefore updated the existing entry rather than adding one.
void TestTypedValues::NamesMatchWithoutRegardToCase() {
    QFETCH(QString, WrittenSection);
    QFETCH(QString, WrittenKey);
    QFETCH(QString, SecondSection);
    QFETCH(QString, SecondKey);
    QFETCH(QString, ReadSection);
    QFETCH(QString, ReadKey);

    WriteIniInteger(WrittenSection, WrittenKey, 10, Ini());
    QCOMPARE(ReadIniInteger(ReadSection, ReadKey, -1, Ini()), 10);
    WriteIniInteger(SecondSection, SecondKey, 20, Ini());
    QCOMPARE(ReadIniInteger(ReadSection, ReadKey, -1, Ini()), 20);
    QCOMPARE(ReadIniInteger(WrittenSection, WrittenKey, -1, Ini()), 20);
    // One entry, under the names of its first write.
    QCOMPARE(QString::fromUtf8(FileBytes(Ini())),
             QString("[%1]\n%2=20\n").arg(WrittenSection, WrittenKey));
}

// An entry that is present with an empty value reads back as the empty string, not the default.
// Integer and boolean reads of that empty text fall back to their defaults.
void TestTypedValues::EmptyValueIsNotTheDefault() {
    WriteIniString("FONT", "NAME", "", Ini());
    QCOMPARE(FileBytes(Ini()), QByteArray("[FONT]\nNAME=\n"));
    QCOMPARE(ReadIniString("FONT", "NAME", "Tahoma", Ini()), QString(""));
    QCOMPARE(ReadIniInteger("FONT", "NAME", 8, Ini()), 8);
    QCOMPARE(ReadIniBool("FONT", "NAME", true, Ini()), true);
    QCOMPARE(ReadIniBool("FONT", "NAME", false, Ini()), false);
}

void TestTypedValues::IntegerAndBooleanForms_data() {
    QTest::addColumn<int>("Value");
    QTest::addColumn<QByteArray>("Stored");
    QTest::newRow("-5") << -5 << QByteArray("-5");
    QTest::newRow("0") << 0 << QByteArray("0");
    QTest::newRow("1234") << 1234 << QByteArray("1234");
    // The int32 extremes round-trip as plain decimal text.
    QTest::newRow("largest") << INT32_MAX << QByteArray("2147483647");
    QTest::newRow("smallest") << INT32_MIN << QByteArray("-2147483648");
}

void TestTypedValues::IntegerAndBooleanForms() {
    QFETCH(int, Value);
    QFETCH(QByteArray, Stored);
    WriteIniInteger("S", "I", Value, Ini());
    QCOMPARE(FileBytes(Ini()), "[S]\nI=" + Stored + "\n");
    QCOMPARE(ReadIniInteger("S", "I", 77, Ini()), Value);

    // A boolean is stored as 1 or 0 and overwrites the same entry in place.
    WriteIniBool("S", "I", true, Ini());
    QCOMPARE(FileBytes(Ini()), QByteArray("[S]\nI=1\n"));
    QCOMPARE(ReadIniBool("S", "I", false, Ini()), true);
    WriteIniBool("S", "I", false, Ini());
    QCOMPARE(FileBytes(Ini()), QByteArray("[S]\nI=0\n"));
    QCOMPARE(ReadIniBool("S", "I", true, Ini()), false);
}

// A row whose Integer is 77, the default used in the read, means the text did not parse. When
// BoolFromTrue and BoolFromFalse differ, the boolean read fell back to its default. So "true" is
// not read as true, while any text that parses as a nonzero integer is, and "$0" and "0x10" parse
// as hexadecimal.
void TestTypedValues::StoredTextsReadAsIntegersAndBooleans_data() {
    QTest::addColumn<QString>("Stored");
    QTest::addColumn<int>("Integer"); // with default 77
    QTest::addColumn<bool>("BoolFromTrue");
    QTest::addColumn<bool>("BoolFromFalse");

    QTest::newRow("1") << "1" << 1 << true << true;
    QTest::newRow("2") << "2" << 2 << true << true;
    QTest::newRow("-1") << "-1" << -1 << true << true;
    QTest::newRow("0") << "0" << 0 << false << false;
    QTest::newRow("00") << "00" << 0 << false << false;
    QTest::newRow("$0") << "$0" << 0 << false << false;
    QTest::newRow("0x10") << "0x10" << 16 << true << true;
    QTest::newRow("true") << "true" << 77 << true << false;
    QTest::newRow("12px") << "12px" << 77 << true << false;
    // One past INT32_MAX overflows, so both integer and boolean reads return their defaults.
    QTest::newRow("2147483648") << "2147483648" << 77 << true << false;
}

void TestTypedValues::StoredTextsReadAsIntegersAndBooleans() {
    QFETCH(QString, Stored);
    QFETCH(int, Integer);
    QFETCH(bool, BoolFromTrue);
    QFETCH(bool, BoolFromFalse);
    // The file's bytes are set directly, so the read side is tested on texts the write functions
    // never produced.
    QVERIFY(WriteFileBytes(Ini(), "[S]\nK=" + Stored.toUtf8() + "\n"));
    QCOMPARE(ReadIniString("S", "K", "", Ini()), Stored);
    QCOMPARE(ReadIniInteger("S", "K", 77, Ini()), Integer);
    QCOMPARE(ReadIniBool("S", "K", true, Ini()), BoolFromTrue);
    QCOMPARE(ReadIniBool("S", "K", false, Ini()), BoolFromFalse);
}

// A 3000-character value is written to the file whole, and only the read cuts it to its first 2047
// characters.
void TestTypedValues::LongValuesAreCut() {
    QString Long;
    for (int I = 0; I < 3000; ++I)
        Long += QChar(u'a' + I % 26);
    WriteIniString("S", "K", Long, Ini());
    // Stored whole, read back cut.
    QCOMPARE(FileBytes(Ini()), "[S]\nK=" + Long.toUtf8() + "\n");
    QCOMPARE(ReadIniString("S", "K", "", Ini()), Long.left(2047));

    WriteIniString("S", "K", Long.left(2047), Ini());
    QCOMPARE(ReadIniString("S", "K", "", Ini()), Long.left(2047));
}

// The default is cut to 2047 characters too, both when the file is missing and when the file
// exists without the key.
void TestTypedValues::LongDefaultIsCut() {
    const QString Long(3000, u'é');
    QCOMPARE(ReadIniString("S", "K", Long, Ini()), Long.left(2047));
    WriteIniString("S", "other", "x", Ini());
    QCOMPARE(ReadIniString("S", "K", Long, Ini()), Long.left(2047));
}

// The emoji takes two UTF-16 units. After 2046 letters it would occupy units 2047 and 2048, so a
// cut at 2047 would split it. The whole character is dropped instead, leaving 2046 letters. After
// 2045 letters it ends at exactly 2047 units and is kept.
void TestTypedValues::CutKeepsACharacterOutsideTheBasicPlaneWhole() {
    const QString Emoji = QString::fromUtf8("\U0001F489");
    const QString Value = QString(2046, u'a') + Emoji + "bcd";
    WriteIniString("S", "K", Value, Ini());
    QCOMPARE(ReadIniString("S", "K", "", Ini()), QString(2046, u'a'));
    const QString Fits = QString(2045, u'a') + Emoji + "bcd";
    WriteIniString("S", "K", Fits, Ini());
    QCOMPARE(ReadIniString("S", "K", "", Ini()), QString(2045, u'a') + Emoji);
}

void TestTypedValues::ReadOnlyFileRefusesWrites() {
    WriteIniInteger("S", "K", 1, Ini());
    const QByteArray Before = FileBytes(Ini());
    // Mode 0444 removes every write bit from the file.
    QCOMPARE(chmod(QFile::encodeName(Ini()).constData(), 0444), 0);

    const QString Message = QString::fromUtf8("Impossible d'écrire dans ") + Ini();
    try {
        WriteIniInteger("S", "K", 2, Ini());
        QFAIL("write to a read-only file accepted");
    } catch (const EIniFileException& E) {
        QCOMPARE(E.Message(), Message);
    }
    // Writes that would add a new key or a new section are refused as well.
    QVERIFY_THROWS_EXCEPTION(EIniFileException, WriteIniString("S", "new", "x", Ini()));
    QVERIFY_THROWS_EXCEPTION(EIniFileException, WriteIniBool("T", "new", true, Ini()));
    QCOMPARE(FileBytes(Ini()), Before);
    QCOMPARE(ReadIniInteger("S", "K", -1, Ini()), 1);
    // Hidden files are listed too, so this also checks that no other file was left in the
    // directory by the refused writes.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vorlex.INI"});

    // Any write bit makes it writable again; the group's alone only for root,
    // as the system lets the file's owner write through the owner's bit only.
    const mode_t Writable = geteuid() == 0 ? 0464 : 0644;
    QCOMPARE(chmod(QFile::encodeName(Ini()).constData(), Writable), 0);
    WriteIniInteger("S", "K", 3, Ini());
    QCOMPARE(ReadIniInteger("S", "K", -1, Ini()), 3);
}

// Three unwritable paths: a parent folder that does not exist, a path that is itself a folder, and
// a path that treats a regular file as a folder.
void TestTypedValues::RefusedPaths_data() {
    QTest::addColumn<QString>("Relative");
    QTest::newRow("missing folder") << "absent/vorlex.INI";
    QTest::newRow("folder") << "sub";
    QTest::newRow("file used as a folder") << "plain/vorlex.INI";
}

void TestTypedValues::RefusedPaths() {
    QFETCH(QString, Relative);
    // This setup runs again for each row because init gives every row an empty directory.
    QVERIFY(QDir(FDir->path()).mkdir("sub"));
    QVERIFY(WriteFileBytes(FDir->filePath("plain"), "x"));
    const QString Path = FDir->filePath(Relative);
    try {
        WriteIniString("S", "K", "v", Path);
        QFAIL("write accepted");
    } catch (const EIniFileException& E) {
        QCOMPARE(E.Message(), QString::fromUtf8("Impossible d'écrire dans ") + Path);
    }
    // Reading from an unusable path returns the default instead of throwing.
    QCOMPARE(ReadIniString("S", "K", "def", Path), QString("def"));
    QVERIFY(!QFileInfo::exists(FDir->filePath("absent")));
    QCOMPARE(FileBytes(FDir->filePath("plain")), QByteArray("x"));
}

// Lookup takes the first matching key across all sections whose name matches, ignoring case. K is
// found in the first [S], so k=second and the K in [s] are ignored. L appears only under [s], so
// the same search finds it there. Writes update exactly the entry that a read would return.
void TestTypedValues::FirstOccurrenceWins() {
    QVERIFY(WriteFileBytes(Ini(), "[S]\nK=first\nk=second\n[s]\nK=third\nL=fourth\n"));
    QCOMPARE(ReadIniString("S", "K", "", Ini()), QString("first"));
    QCOMPARE(ReadIniString("S", "L", "", Ini()), QString("fourth"));
    WriteIniString("s", "k", "new", Ini());
    WriteIniString("S", "l", "new L", Ini());
    QCOMPARE(FileBytes(Ini()), QByteArray("[S]\nK=new\nk=second\n[s]\nK=third\nL=new L\n"));
}

// A new key goes after the last entry of its existing section, ahead of the blank line. A new
// section is appended at the end. The comment line and the blank line are kept.
void TestTypedValues::NewEntryJoinsItsSection() {
    QVERIFY(WriteFileBytes(Ini(), "; vorlex\n[A]\nx=1\n\n[B]\ny=2\n"));
    WriteIniString("a", "z", "3", Ini());
    WriteIniString("C", "w", "4", Ini());
    QCOMPARE(FileBytes(Ini()), QByteArray("; vorlex\n[A]\nx=1\nz=3\n\n[B]\ny=2\n[C]\nw=4\n"));
}

// Rewriting the file keeps its mode. The mask 07777 compares only the permission bits.
void TestTypedValues::WriteKeepsThePermissions() {
    WriteIniString("S", "K", "1", Ini());
    QCOMPARE(chmod(QFile::encodeName(Ini()).constData(), 0640), 0);
    WriteIniString("S", "K", "2", Ini());
    struct stat Info {};
    QCOMPARE(stat(QFile::encodeName(Ini()).constData(), &Info), 0);
    QCOMPARE(Info.st_mode & 07777, 0640u);
}

QTEST_GUILESS_MAIN(TestTypedValues)
#include "tst_TypedValues.moc"
