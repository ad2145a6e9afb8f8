/*
 * Checks the settings-file reader and writer against raw bytes in a temporary directory. Each test
 * writes a file with WriteFileBytes, reads or updates entries through the ReadIni and WriteIni
 * routines, and compares FileBytes with the exact expected bytes. Together they fix several rules.
 * Files in UTF-16 with a mark, in UTF-8 with or without a mark, and in Windows-1252 are all read.
 * Lookups ignore the case of section and key. A write turns UTF-16 into UTF-8 and drops a leading
 * UTF-8 mark, while every untouched line keeps its bytes and its break. Names and values holding
 * breaks or brackets are mapped so that they cannot add lines or sections.
 */
#include "TestFiles.h"
#include "qm32_ini.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// What the settings file looks like on disk, files made elsewhere, and names
// and values that could break its line layout.
class TestIniFormat : public QObject {
    Q_OBJECT
private slots:
    void init();
    void WindowsUtf16File();
    void Utf8WithByteOrderMark();
    void WindowsCodePageFile();
    void EveryLineKeepsItsEncoding_data();
    void EveryLineKeepsItsEncoding();
    void UnknownLinesAreKept();
    void LineEndsAreKept_data();
    void LineEndsAreKept();
    void BlanksAroundNamesAndValuesOfHandMadeLines();
    void HostileNamesAndValues_data();
    void HostileNamesAndValues();
    void NothingIsLeftBesideTheFile();

private:
    // Every test uses vorlex.INI in its own fresh directory, made by init.
    QString Ini() const { return FDir->filePath("vorlex.INI"); }
    std::unique_ptr<QTemporaryDir> FDir;
};

namespace {

// Unit by unit, so that a lone surrogate is written as it is.
QByteArray Utf16WithBom(const QString& Text, bool BigEndian) {
    // FE FF marks big-endian and FF FE little-endian; for example, 'A' (0x0041) then becomes 00 41
    // or 41 00.
    QByteArray Bytes = BigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar C : Text) {
        // Low keeps bits 0 to 7 of the unit and High bits 8 to 15, so 0xD800 gives Low 0x00 and
        // High 0xD8.
        const char Low = static_cast<char>(C.unicode() & 0xFF);
        const char High = static_cast<char>(C.unicode() >> 8);
        Bytes.append(BigEndian ? High : Low);
        Bytes.append(BigEndian ? Low : High);
    }
    return Bytes;
}

QByteArray Utf16LeWithBom(const QString& Text) {
    return Utf16WithBom(Text, false);
}

using TEntries = QList<QStringList>; // section, key, value

} // namespace

void TestIniFormat::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestIniFormat::WindowsUtf16File() {
    const QString Text = QString::fromUtf8("[vorlex]\r\nForm1=120:80:832:739\r\n"
                                           "[OPTIONS]\r\nIMAGE=C:\\Outils\\fond é.png\r\n"
                                           "[CASES_A_COCHER]\r\nchk_image=0\r\n");
    // This is the layout of a file saved by Windows tools: UTF-16 LE with a mark and CRLF breaks,
    // read below with section and key in other cases.
    QVERIFY(WriteFileBytes(Ini(), Utf16LeWithBom(Text)));
    QCOMPARE(ReadIniString("VORLEX", "form1", "", Ini()), QString("120:80:832:739"));
    QCOMPARE(ReadIniString("options", "image", "", Ini()),
             QString::fromUtf8("C:\\Outils\\fond é.png"));
    QCOMPARE(ReadIniBool("CASES_A_COCHER", "chk_image", true, Ini()), false);

    // After a single write, the whole file comes back as UTF-8 without a mark, CRLF breaks kept,
    // and only the changed line differs.
    WriteIniBool("CASES_A_COCHER", "chk_image", true, Ini());
    const QString Expected = QString(Text).replace("chk_image=0", "chk_image=1");
    QCOMPARE(FileBytes(Ini()), Expected.toUtf8());
}

void TestIniFormat::Utf8WithByteOrderMark() {
    QVERIFY(WriteFileBytes(Ini(), "\xEF\xBB\xBF[FONT]\nNAME=Tahoma\n"));
    QCOMPARE(ReadIniString("FONT", "NAME", "", Ini()), QString("Tahoma"));
    // The UTF-8 mark is dropped on rewrite, and SIZE is appended after the last entry of FONT with
    // the file's LF break.
    WriteIniInteger("FONT", "SIZE", 10, Ini());
    QCOMPARE(FileBytes(Ini()), QByteArray("[FONT]\nNAME=Tahoma\nSIZE=10\n"));
}

void TestIniFormat::WindowsCodePageFile() {
    // "Dépôt" and "Œuvre" as the Windows Western code page has them.
    QVERIFY(WriteFileBytes(Ini(), "[OPTIONS]\r\nIMAGE=C:\\D\xE9p\xF4t\\\x8C"
                                  "uvre.png\r\n"));
    // Bytes that are not valid UTF-8 are read as Windows-1252, where 0x8C is Œ; in ISO-8859-1 it
    // would be a control character.
    QCOMPARE(ReadIniString("OPTIONS", "IMAGE", "", Ini()),
             QString::fromUtf8("C:\\Dépôt\\Œuvre.png"));
}

// Each row gives the file bytes before, entries that must read back, a value written as
// notes/ajout, and the exact bytes after, so any line the write re-encodes makes the row fail.
void TestIniFormat::EveryLineKeepsItsEncoding_data() {
    QTest::addColumn<QByteArray>("Before");
    QTest::addColumn<TEntries>("Entries");
    QTest::addColumn<QString>("Written");
    QTest::addColumn<QByteArray>("After");

    const QString Rene = QString::fromUtf8("René");
    const QString Zoe = QString::fromUtf8("Zoé");
    // These strings hold lone surrogates, high and low; the rows expect each one written as the
    // three bytes its code unit would take in UTF-8, for example ED A0 80 for D800.
    const QString WithHigh = "a" + QString(QChar(0xD800)) + "b";
    const QString WithLow = "x" + QString(QChar(0xDC00));

    QTest::newRow("UTF-8") << QByteArray("[notes]\nnom=Ren\xC3\xA9\n")
                           << TEntries{{"notes", "nom", Rene}} << Zoe
                           << QByteArray("[notes]\nnom=Ren\xC3\xA9\najout=Zo\xC3\xA9\n");
    // The old line keeps its single Windows-1252 bytes for é and €, while the new line is written
    // in UTF-8 with the file's CRLF.
    QTest::newRow("Windows-1252") << QByteArray("[notes]\r\nnom=Ren\xE9 \x80\r\n")
                                  << TEntries{{"notes", "nom", Rene + " €"}} << Zoe
                                  << QByteArray(
                                         "[notes]\r\nnom=Ren\xE9 \x80\r\najout=Zo\xC3\xA9\r\n");
    // Encoding is judged per line, not per file: both lines read correctly and keep their bytes,
    // and the new entry lands at the end of notes, before [old].
    QTest::newRow("UTF-8 and Windows-1252 lines")
        << QByteArray("[notes]\nnom=Ren\xC3\xA9\n[old]\nx=caf\xE9\n")
        << TEntries{{"notes", "nom", Rene}, {"old", "x", QString::fromUtf8("café")}} << Zoe
        << QByteArray("[notes]\nnom=Ren\xC3\xA9\najout=Zo\xC3\xA9\n[old]\nx=caf\xE9\n");
    // The new entry goes after nom=a and ahead of the blank line and ends in CRLF, while every old
    // line keeps its own break and x=1 stays without one.
    QTest::newRow("each line its own break")
        << QByteArray("[notes]\r\nnom=a\n\r\n[old]\rx=1")
        << TEntries{{"notes", "nom", "a"}, {"old", "x", "1"}} << Zoe
        << QByteArray("[notes]\r\nnom=a\najout=Zo\xC3\xA9\r\n\r\n[old]\rx=1");
    // The leading mark is dropped, as in Utf8WithByteOrderMark, and the rest of the bytes stay
    // unchanged.
    QTest::newRow("UTF-8 with a mark")
        << QByteArray("\xEF\xBB\xBF[notes]\nnom=Ren\xC3\xA9\n") << TEntries{{"notes", "nom", Rene}}
        << Zoe << QByteArray("[notes]\nnom=Ren\xC3\xA9\najout=Zo\xC3\xA9\n");
    // Unlike the previous row, the mark stays here because the first line is kept byte for byte,
    // and FE FF after it is not taken as a UTF-16 mark, so the rest still reads as UTF-8.
    QTest::newRow("first line that opens like a mark")
        << QByteArray("\xEF\xBB\xBF\xFE\xFF\n[notes]\nnom=Ren\xC3\xA9\n")
        << TEntries{{"notes", "nom", Rene}} << Zoe
        << QByteArray("\xEF\xBB\xBF\xFE\xFF\n[notes]\nnom=Ren\xC3\xA9\najout=Zo\xC3\xA9\n");
    // A UTF-16 file in either byte order comes back as UTF-8 without a mark, each line keeping its
    // break.
    QTest::newRow("UTF-16 LE with a mark")
        << Utf16WithBom("[notes]\r\nnom=" + Rene + "\r\n", false)
        << TEntries{{"notes", "nom", Rene}} << Zoe
        << QByteArray("[notes]\r\nnom=Ren\xC3\xA9\r\najout=Zo\xC3\xA9\r\n");
    QTest::newRow("UTF-16 BE with a mark")
        << Utf16WithBom("[notes]\nnom=" + Rene + "\n", true) << TEntries{{"notes", "nom", Rene}}
        << Zoe << QByteArray("[notes]\nnom=Ren\xC3\xA9\najout=Zo\xC3\xA9\n");
    // A lone high surrogate read from UTF-16 must survive the rewrite with its code unit intact,
    // both on disk and when read back.
    QTest::newRow("lone surrogate in UTF-16")
        << Utf16WithBom("[notes]\r\nnom=" + WithHigh + "\r\n", false)
        << TEntries{{"notes", "nom", WithHigh}} << Zoe
        << QByteArray("[notes]\r\nnom=a\xED\xA0\x80"
                      "b\r\najout=Zo\xC3\xA9\r\n");
    // A lone low surrogate in the written value is kept the same way, and the Windows-1252 line
    // above keeps its single byte.
    QTest::newRow("lone surrogate written")
        << QByteArray("[notes]\nnom=Ren\xE9\n") << TEntries{{"notes", "nom", Rene}} << WithLow
        << QByteArray("[notes]\nnom=Ren\xE9\najout=x\xED\xB0\x80\n");
    // A proper pair is read as one character and written as one four-byte sequence, not as two
    // three-byte ones.
    QTest::newRow("pair of surrogates")
        << QByteArray("[notes]\nnom=\xF0\x9F\x98\x80\n")
        << TEntries{{"notes", "nom", QString::fromUtf8("\xF0\x9F\x98\x80")}} << Zoe
        << QByteArray("[notes]\nnom=\xF0\x9F\x98\x80\najout=Zo\xC3\xA9\n");
}

void TestIniFormat::EveryLineKeepsItsEncoding() {
    QFETCH(QByteArray, Before);
    QFETCH(TEntries, Entries);
    QFETCH(QString, Written);
    QFETCH(QByteArray, After);
    QVERIFY(WriteFileBytes(Ini(), Before));
    for (const QStringList& Entry : Entries)
        QCOMPARE(ReadIniString(Entry[0], Entry[1], "absent", Ini()), Entry[2]);

    // Reading the entries before and after this write shows that the write changed none of them.
    WriteIniString("notes", "ajout", Written, Ini());
    QCOMPARE(FileBytes(Ini()), After);

    for (const QStringList& Entry : Entries)
        QCOMPARE(ReadIniString(Entry[0], Entry[1], "absent", Ini()), Entry[2]);
    QCOMPARE(ReadIniString("notes", "ajout", "absent", Ini()), Written);
}

void TestIniFormat::UnknownLinesAreKept() {
    const QByteArray Before = "; réglages\n"
                              "orphan=before any section\n"
                              "[edit_patient]\n"
                              "# note\n"
                              "TOP=57\n"
                              "a line without equals\n"
                              "\n"
                              "[Autre]\n"
                              "k = v\n";
    // Comments, an entry before any section, a line without an equals sign and a blank line must
    // all survive both writes unchanged.
    QVERIFY(WriteFileBytes(Ini(), Before));
    WriteIniInteger("edit_patient", "TOP", 60, Ini());
    WriteIniInteger("edit_patient", "LEFT", 12, Ini());
    // TOP is changed in place, and LEFT goes right after the last entry of the section, ahead of
    // the line without an equals sign.
    QCOMPARE(FileBytes(Ini()), QByteArray("; réglages\n"
                                          "orphan=before any section\n"
                                          "[edit_patient]\n"
                                          "# note\n"
                                          "TOP=60\n"
                                          "LEFT=12\n"
                                          "a line without equals\n"
                                          "\n"
                                          "[Autre]\n"
                                          "k = v\n"));
    // Blanks around the equals sign of a hand-made line are trimmed, so k = v reads as v.
    QCOMPARE(ReadIniString("Autre", "k", "", Ini()), QString("v"));
}

void TestIniFormat::LineEndsAreKept_data() {
    QTest::addColumn<QByteArray>("Before");
    QTest::addColumn<QByteArray>("After");
    QTest::newRow("CRLF") << QByteArray("[S]\r\nA=1\r\n") << QByteArray("[S]\r\nA=1\r\nB=2\r\n");
    QTest::newRow("LF") << QByteArray("[S]\nA=1\n") << QByteArray("[S]\nA=1\nB=2\n");
    // A missing final break is added before appending, using the file's CRLF.
    QTest::newRow("no final break")
        << QByteArray("[S]\r\nA=1") << QByteArray("[S]\r\nA=1\r\nB=2\r\n");
    // With no line to follow, a new section header and entry are created, both ending in LF.
    QTest::newRow("empty file") << QByteArray("") << QByteArray("[S]\nB=2\n");
    // The new entry's lone CR must not join the blank line's LF into one
    // break.
    QTest::newRow("lone CR before a blank LF line")
        << QByteArray("[S]\rA=1\n\n[T]\n") << QByteArray("[S]\rA=1\nB=2\r\n\n[T]\n");
}

void TestIniFormat::LineEndsAreKept() {
    QFETCH(QByteArray, Before);
    QFETCH(QByteArray, After);
    QVERIFY(WriteFileBytes(Ini(), Before));
    // Every row writes B=2 into section S, which exists in every row except the empty file.
    WriteIniInteger("S", "B", 2, Ini());
    QCOMPARE(FileBytes(Ini()), After);
}

void TestIniFormat::BlanksAroundNamesAndValuesOfHandMadeLines() {
    // Blanks around the brackets, the section name, the key and the value are trimmed, while a
    // double-quoted value loses its quotes and keeps its inner blanks.
    QVERIFY(WriteFileBytes(Ini(), "  [ FONT ]  \n\tNAME = Tahoma \nSIZE=\t 10\nQ=\"  x \"\n"));
    QCOMPARE(ReadIniString("FONT", "NAME", "", Ini()), QString("Tahoma"));
    QCOMPARE(ReadIniInteger("FONT", "SIZE", 0, Ini()), 10);
    QCOMPARE(ReadIniString("FONT", "Q", "", Ini()), QString("  x "));
}

// Value is what is written and ValueRead what comes back; the rows show that every break becomes
// one space, an equals sign in a key becomes a space, and a leading bracket of a key is dropped.
void TestIniFormat::HostileNamesAndValues_data() {
    QTest::addColumn<QString>("Section");
    QTest::addColumn<QString>("Key");
    QTest::addColumn<QString>("Value");
    QTest::addColumn<QString>("ValueRead");
    // The same entry, under the names the mapping gives.
    QTest::addColumn<QString>("MappedSection");
    QTest::addColumn<QString>("MappedKey");

    // The Unicode line and paragraph separators and NEL count as breaks too, each mapped to one
    // space.
    const QString Ls = QString(QChar(0x2028));
    const QString Ps = QString(QChar(0x2029));
    const QString Nel = QString(QChar(0x0085));

    QTest::newRow("plain") << "12/12/2026"
                           << "DUPONT Jean (01/02/1950)"
                           << "VAXIGRIP"
                           << "VAXIGRIP"
                           << "12/12/2026"
                           << "DUPONT Jean (01/02/1950)";
    QTest::newRow("LF in value") << "S"
                                 << "K"
                                 << "a\nb"
                                 << "a b"
                                 << "S"
                                 << "K";
    // CR and LF are mapped one by one, so CRLF turns into two spaces.
    QTest::newRow("CRLF in value") << "S"
                                   << "K"
                                   << "a\r\nb"
                                   << "a  b"
                                   << "S"
                                   << "K";
    // Once the value is flattened, [canary] cannot become a section; the test checks this by
    // canary/value still reading safe.
    QTest::newRow("section injected by value") << "S"
                                               << "K"
                                               << "x\n[canary]\nvalue=hacked"
                                               << "x [canary] value=hacked"
                                               << "S"
                                               << "K";
    // Vertical tab and form feed are mapped to a space as well.
    QTest::newRow("other separators in value") << "S"
                                               << "K"
                                               << "a" + Ls + "b" + Ps + "c" + Nel + "d\ve\ff"
                                               << "a b c d e f"
                                               << "S"
                                               << "K";
    QTest::newRow("value ends in a break") << "S"
                                           << "K"
                                           << "VAXIGRIP\n"
                                           << "VAXIGRIP "
                                           << "S"
                                           << "K";
    // Blanks that a caller writes come back unchanged, unlike those of hand-made lines, which are
    // trimmed on reading.
    QTest::newRow("blanks around value") << "S"
                                         << "K"
                                         << " \tpadded  "
                                         << " \tpadded  "
                                         << "S"
                                         << "K";
    // A value that is itself quoted reads back with its quotes, even though a hand-made quoted
    // value is unquoted, so the writer must keep the two apart.
    QTest::newRow("quoted value") << "S"
                                  << "K"
                                  << "\"quoted\""
                                  << "\"quoted\""
                                  << "S"
                                  << "K";
    QTest::newRow("single-quoted value") << "S"
                                         << "K"
                                         << "'q'"
                                         << "'q'"
                                         << "S"
                                         << "K";
    QTest::newRow("lone quote") << "S"
                                << "K"
                                << "\""
                                << "\""
                                << "S"
                                << "K";
    QTest::newRow("equals and semicolon in value") << "S"
                                                   << "K"
                                                   << ";a=b=c"
                                                   << ";a=b=c"
                                                   << "S"
                                                   << "K";
    QTest::newRow("brackets in value") << "S"
                                       << "K"
                                       << "[x]"
                                       << "[x]"
                                       << "S"
                                       << "K";
    QTest::newRow("empty value") << "S"
                                 << "K"
                                 << ""
                                 << ""
                                 << "S"
                                 << "K";
    // Brackets and equals signs inside a section name are kept as they are.
    QTest::newRow("closing bracket in section") << "a]b"
                                                << "K"
                                                << "v"
                                                << "v"
                                                << "a]b"
                                                << "K";
    QTest::newRow("brackets in section") << "[x]"
                                         << "K"
                                         << "v"
                                         << "v"
                                         << "[x]"
                                         << "K";
    QTest::newRow("equals in section") << "a=b"
                                       << "K"
                                       << "v"
                                       << "v"
                                       << "a=b"
                                       << "K";
    // The breaks become spaces, so the name cannot close its header and open another section.
    QTest::newRow("break in section") << "canary]\nvalue=hacked\n[S"
                                      << "K"
                                      << "v"
                                      << "v"
                                      << "canary] value=hacked [S"
                                      << "K";
    QTest::newRow("separator in section") << "a" + Ls + "b"
                                          << "K"
                                          << "v"
                                          << "v"
                                          << "a b"
                                          << "K";
    // Blanks around a section name are trimmed, so the entry is found under S.
    QTest::newRow("blanks around section") << "  S\t"
                                           << "K"
                                           << "v"
                                           << "v"
                                           << "S"
                                           << "K";
    QTest::newRow("empty section") << ""
                                   << "K"
                                   << "v"
                                   << "v"
                                   << ""
                                   << "K";
    // An equals sign would end the key, so it becomes a space.
    QTest::newRow("equals in key") << "S"
                                   << "a=b"
                                   << "v"
                                   << "v"
                                   << "S"
                                   << "a b";
    // Both the break and the equals sign become spaces, which gives "K value hacked".
    QTest::newRow("break in key") << "S"
                                  << "K\nvalue=hacked"
                                  << "v"
                                  << "v"
                                  << "S"
                                  << "K value hacked";
    // A key starting with [ would read as a section header, so its leading bracket is dropped and
    // [canary] becomes canary].
    QTest::newRow("key opens a section") << "S"
                                         << "[canary]"
                                         << "v"
                                         << "v"
                                         << "S"
                                         << "canary]";
    // A bracket that does not open the key is kept.
    QTest::newRow("bracket inside key") << "S"
                                        << "a[b]"
                                        << "v"
                                        << "v"
                                        << "S"
                                        << "a[b]";
    // A leading semicolon stays, and the entry still reads back rather than being taken as a
    // comment.
    QTest::newRow("semicolon key") << "S"
                                   << ";K"
                                   << "v"
                                   << "v"
                                   << "S"
                                   << ";K";
    QTest::newRow("blanks around key") << "S"
                                       << " K "
                                       << "v"
                                       << "v"
                                       << "S"
                                       << "K";
    QTest::newRow("empty key") << "S"
                               << ""
                               << "v"
                               << "v"
                               << "S"
                               << "";
    // Worked trace of the key: =[N]\n=x becomes " [N]  x" once equals and break are spaced, then
    // "[N]  x" once trimmed, then "N]  x" once the leading bracket is dropped; the section gives
    // "D  ]" and the value "  v  ".
    QTest::newRow("everything") << "D\r\n]"
                                << "=[N]\n=x"
                                << "\n v \n"
                                << "  v  "
                                << "D  ]"
                                << "N]  x";
}

void TestIniFormat::HostileNamesAndValues() {
    QFETCH(QString, Section);
    QFETCH(QString, Key);
    QFETCH(QString, Value);
    QFETCH(QString, ValueRead);
    QFETCH(QString, MappedSection);
    QFETCH(QString, MappedKey);

    // Entries that must survive every write below.
    WriteIniString("canary", "value", "safe", Ini());
    WriteIniString("S", "other", "kept", Ini());
    WriteIniString("S", "value", "kept too", Ini());

    // The hostile write comes after the guard entries, so a broken layout would show up as a lost
    // or changed guard.
    WriteIniString(Section, Key, Value, Ini());
    QCOMPARE(ReadIniString(Section, Key, "absent", Ini()), ValueRead);
    QCOMPARE(ReadIniString(MappedSection, MappedKey, "absent", Ini()), ValueRead);
    QCOMPARE(ReadIniString("canary", "value", "absent", Ini()), QString("safe"));
    QCOMPARE(ReadIniString("S", "other", "absent", Ini()), QString("kept"));
    QCOMPARE(ReadIniString("S", "value", "absent", Ini()), QString("kept too"));
    // canary/K must not exist, which shows that no key leaked into the canary section.
    QCOMPARE(ReadIniString("canary", "K", "absent", Ini()), QString("absent"));

    // A second write replaces the same entry and adds no line.
    const int Lines = FileBytes(Ini()).count('\n');
    WriteIniString(Section, Key, "second", Ini());
    // The same count of LF bytes shows the second write found the stored line under its mapped
    // names and replaced it instead of adding a duplicate.
    QCOMPARE(FileBytes(Ini()).count('\n'), Lines);
    QCOMPARE(ReadIniString(Section, Key, "absent", Ini()), QString("second"));
    QCOMPARE(ReadIniString("canary", "value", "absent", Ini()), QString("safe"));
    QCOMPARE(ReadIniString("S", "other", "absent", Ini()), QString("kept"));
    QCOMPARE(ReadIniString("S", "value", "absent", Ini()), QString("kept too"));
}

void TestIniFormat::NothingIsLeftBesideTheFile() {
    for (int I = 0; I < 5; ++I)
        WriteIniInteger("S", "K", I, Ini());
    // Five writes must leave only vorlex.INI, with no extra file beside it, hidden ones included.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vorlex.INI"});
}

QTEST_GUILESS_MAIN(TestIniFormat)
#include "tst_IniFormat.moc"
