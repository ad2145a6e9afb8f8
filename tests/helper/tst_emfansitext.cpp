// Widening of the 8-bit text records of enhanced metafiles, on metafiles
// built here: the records it writes, Windows-1252, malformed records, and
// libemf2svg's drawing of the text before and after.

#include "EmfAnsiText.h"

#include <QtTest>
#include <cstdlib>
#include <emf2svg.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t ExtTextOutA = 83;
constexpr uint32_t ExtTextOutW = 84;
constexpr uint32_t PolyTextOutA = 96;
constexpr uint32_t PolyTextOutW = 97;
constexpr uint32_t NoRectangle = 0x100;
constexpr uint32_t SpacingPairs = 0x2000;

uint32_t Get32(const std::string& Data, size_t Pos) {
    uint32_t Value = 0;
    for (size_t I = 0; I < 4; ++I) {
        Value |= uint32_t(uint8_t(Data.at(Pos + I))) << (8 * I);
    }
    return Value;
}

void Put32(std::string& Data, size_t Pos, uint32_t Value) {
    for (size_t I = 0; I < 4; ++I) {
        Data.at(Pos + I) = char((Value >> (8 * I)) & 0xFF);
    }
}

// Appends four zero bytes and then fills them, so each field lands at the current end of Data.
void Add32(std::string& Data, uint32_t Value) {
    Data.append(4, '\0');
    Put32(Data, Data.size() - 4, Value);
}

// The 8-bit text of the tests, in Windows-1252.
const std::string Accented = "Texte accentu\xE9 \xE0\xE7 fin";

// Defaults to the accented sample with no option bits, so TTextSpec{} gives a text object with a
// rectangle and one spacing value per character.
struct TTextSpec {
    std::string Text = Accented;
    uint32_t Options = 0;
};

// An EmrText at the end of Record, whose string and spacing (10, 11, ...)
// come after Fixed bytes of text objects; gives where its string goes.
size_t AddText(std::string& Record, const TTextSpec& Spec, size_t StringAt) {
    Add32(Record, 40); // reference point
    Add32(Record, 60);
    // nChars is the byte count of the 8-bit string, one byte per character.
    Add32(Record, uint32_t(Spec.Text.size()));
    // TextRecord passes 0 here and patches the offset once the string's place is known.
    Add32(Record, uint32_t(StringAt));
    Add32(Record, Spec.Options);
    // With the rectangle the object is 40 bytes long; without it, 24.
    if ((Spec.Options & NoRectangle) == 0) {
        for (uint32_t Side : {0u, 0u, 500u, 100u}) {
            Add32(Record, Side);
        }
    }
    Add32(Record, 0); // offDx, set by Finish
    return Record.size() - 4;
}

// Counts the 32-bit spacing values: one per character, or two with SpacingPairs. The 21-character
// sample gives 21 or 42.
size_t DxCount(const TTextSpec& Spec) {
    return Spec.Text.size() * ((Spec.Options & SpacingPairs) != 0 ? 2 : 1);
}

// A text record (ExtTextOutA with one text, PolyTextOutA with several):
// fixed part, text objects, then each string and its spacing.
std::string TextRecord(uint32_t Type, const std::vector<TTextSpec>& Texts) {
    // Worked size for AccentedRecord: 36 fixed bytes plus a 40-byte text object put the string at
    // 76. Its 21 bytes end at 97, padding brings that to 100, and 21 spacing values of 4 bytes end
    // the record at 184.
    std::string Record;
    Add32(Record, Type);
    Add32(Record, 0);
    for (uint32_t Bound : {10u, 20u, 300u, 80u}) {
        Add32(Record, Bound);
    }
    Add32(Record, 1);          // GM_COMPATIBLE
    Add32(Record, 0x3F800000); // 1.0f
    Add32(Record, 0x3F800000);
    // Only PolyTextOutA carries a text count, which moves its first object from 36 to 40.
    if (Type == PolyTextOutA) {
        Add32(Record, uint32_t(Texts.size()));
    }
    std::vector<size_t> DxFields;
    std::vector<size_t> StringFields;
    for (const TTextSpec& Spec : Texts) {
        DxFields.push_back(AddText(Record, Spec, 0));
        // offString sits 24 bytes before offDx with a rectangle (at 12 and 36 into the object) and
        // 8 bytes before it without one (at 12 and 20).
        StringFields.push_back(DxFields.back() - ((Spec.Options & NoRectangle) != 0 ? 8 : 24));
    }
    // Each string and its spacing go after all objects. Every offset is the record's size when its
    // part starts, counted from the record's first byte.
    for (size_t I = 0; I < Texts.size(); ++I) {
        Put32(Record, StringFields[I], uint32_t(Record.size()));
        Record += Texts[I].Text;
        // Pads to a multiple of 4 so the spacing starts aligned: 21 bytes get 3, a multiple of 4
        // gets none.
        Record.append((4 - Record.size() % 4) % 4, '\0');
        Put32(Record, DxFields[I], uint32_t(Record.size()));
        for (size_t D = 0; D < DxCount(Texts[I]); ++D) {
            Add32(Record, uint32_t(10 + D));
        }
    }
    Put32(Record, 4, uint32_t(Record.size()));
    return Record;
}

std::string AccentedRecord() {
    return TextRecord(ExtTextOutA, {TTextSpec{}});
}

// A 508 x 286 pixel metafile: header, the records, end of file.
std::string Metafile(const std::vector<std::string>& Records) {
    std::string File;
    // Twenty-seven fields make the 108-byte header. The fields at bytes 48 and 52 start at 0 and
    // are set below, once the records are in.
    const uint32_t Header[] = {1,    108,        0,       0,   63, 47, 0, 0,      1693,
                               1270, 0x464D4520, 0x10000, 0,   0,  16, 0, 0,      0,
                               1920, 1080,       508,     286, 0,  0,  0, 508000, 286000};
    for (uint32_t Field : Header) {
        Add32(File, Field);
    }
    for (const std::string& Record : Records) {
        File += Record;
    }
    // A 20-byte record of type 14 ends every metafile built here.
    for (uint32_t Field : {14u, 20u, 0u, 16u, 20u}) {
        Add32(File, Field);
    }
    Put32(File, 48, uint32_t(File.size()));
    // The count includes the header and the end record, so one text record gives 3.
    Put32(File, 52, uint32_t(Records.size() + 2));
    return File;
}

// Reads Count little-endian 16-bit units from Pos. Like Get32, it throws std::out_of_range when
// they run past Data.
std::u16string Utf16(const std::string& Data, size_t Pos, size_t Count) {
    std::u16string Text;
    for (size_t I = 0; I < Count; ++I) {
        Text += char16_t(uint8_t(Data.at(Pos + 2 * I)) | uint8_t(Data.at(Pos + 2 * I + 1)) << 8);
    }
    return Text;
}

// The text objects of a wide record: string and spacing as its offsets say.
void CheckWideText(const std::string& Record, size_t At, const TTextSpec& Spec,
                   const std::u16string& Expected) {
    QCOMPARE(Get32(Record, At + 8), uint32_t(Spec.Text.size()));
    QCOMPARE(Get32(Record, At + 16), Spec.Options);
    // Offsets count from the record's start, and Record begins there, so they index it directly.
    const size_t OffString = Get32(Record, At + 12);
    QCOMPARE(OffString % 4, size_t(0));
    QVERIFY(Utf16(Record, OffString, Spec.Text.size()) == Expected);
    const size_t OffDx = Get32(Record, At + ((Spec.Options & NoRectangle) != 0 ? 20 : 36));
    QCOMPARE(OffDx % 4, size_t(0));
    // The spacing must follow the whole wide string, which takes two bytes per character.
    QVERIFY(OffDx >= OffString + 2 * Spec.Text.size());
    for (size_t D = 0; D < DxCount(Spec); ++D) {
        QCOMPARE(Get32(Record, OffDx + 4 * D), uint32_t(10 + D));
    }
    QVERIFY(OffDx + 4 * DxCount(Spec) <= Record.size());
}

// The SVG libemf2svg draws the metafile as.
QString Drawn(std::string Emf) {
    // nameSpace takes a writable char*, so a static array backs it.
    static char NameSpace[] = "";
    generatorOptions Options{};
    Options.nameSpace = NameSpace;
    Options.imgWidth = 508;
    Options.imgHeight = 286;
    char* Out = nullptr;
    size_t Length = 0;
    // Emf is taken by value so that &Emf[0] gives a writable buffer.
    const int Converted = emf2svg(&Emf[0], Emf.size(), &Out, &Length, &Options);
    // Whatever emf2svg returns, a buffer it set is freed with std::free on every path.
    std::unique_ptr<char, decltype(&std::free)> Owned(Out, &std::free);
    if (Converted == 0 || Out == nullptr) {
        return QString();
    }
    return QString::fromUtf8(Out, qsizetype(Length));
}

} // namespace

// Each slot builds metafiles with Metafile and TextRecord, runs WidenAnsiTextRecords on them and
// checks the bytes; the last slot checks the SVG that libemf2svg draws.
class TestEmfAnsiText : public QObject {
    Q_OBJECT

private slots:
    void widensExtTextOut_data() {
        QTest::addColumn<uint32_t>("Options");
        QTest::newRow("with a rectangle") << 0u;
        QTest::newRow("without a rectangle") << NoRectangle;
        QTest::newRow("x and y spacing") << SpacingPairs;
        QTest::newRow("x and y spacing, no rectangle") << (SpacingPairs | NoRectangle);
    }

    void widensExtTextOut() {
        QFETCH(uint32_t, Options);
        const TTextSpec Spec{Accented, Options};
        const std::string Narrow = TextRecord(ExtTextOutA, {Spec});
        const std::string Emf = Metafile({Narrow});
        const std::string Wide = WidenAnsiTextRecords(Emf);

        // Only nBytes may change in the header; nRecords stays 3 (header, text record, end
        // record).
        QCOMPARE(Get32(Wide, 48), uint32_t(Wide.size()));
        QCOMPARE(Get32(Wide, 52), 3u);
        QVERIFY(Wide.compare(0, 48, Emf, 0, 48) == 0);
        // Compares 56 bytes starting at 52, which runs up to the header's end at 108.
        QVERIFY(Wide.compare(52, 56, Emf, 52, 56) == 0);
        const std::string Record = Wide.substr(108, Get32(Wide, 112));
        QCOMPARE(Get32(Record, 0), ExtTextOutW);
        const size_t Fixed = (Options & NoRectangle) != 0 ? 60 : 76;
        const size_t Chars = Accented.size();
        // Each string becomes 2 bytes per character, padded to 4. With a rectangle and one spacing
        // value each, 21 characters give 76 + 44 + 84 = 204.
        QCOMPARE(Record.size(), Fixed + (2 * Chars + 3) / 4 * 4 + 4 * DxCount(Spec));
        // Bounds, mode, scales, reference point and rectangle as they were.
        QVERIFY(Record.compare(8, 36, Narrow, 8, 36) == 0);
        // Bytes 36 to 48 also hold nChars, which must stay the character count.
        QVERIFY(Record.compare(36, 12, Narrow, 36, 12) == 0);
        // Runs from the options at 52 up to, but not including, offDx. offString and offDx are
        // checked through CheckWideText instead.
        QVERIFY(Record.compare(52, Fixed - 56, Narrow, 52, Fixed - 56) == 0);
        CheckWideText(Record, 36, Spec, u"Texte accentué àç fin");
        // Everything after the record, here the end record, is kept byte for byte.
        QCOMPARE(Wide.substr(108 + Record.size()), Emf.substr(108 + Narrow.size()));
    }

    void readsWindows1252_data() {
        QTest::addColumn<QByteArray>("Byte");
        QTest::addColumn<QString>("Character");
        QTest::newRow("ASCII") << QByteArray("A") << QStringLiteral("A");
        QTest::newRow("euro") << QByteArray("\x80") << QStringLiteral("€");
        // 0x81 has no Windows-1252 character; the row expects it to come out as U+0081.
        QTest::newRow("undefined 0x81") << QByteArray("\x81") << QString(QChar(0x81));
        QTest::newRow("low quote") << QByteArray("\x82") << QStringLiteral("‚");
        QTest::newRow("oe") << QByteArray("\x9C") << QStringLiteral("œ");
        QTest::newRow("Y diaeresis") << QByteArray("\x9F") << QStringLiteral("Ÿ");
        QTest::newRow("no-break space") << QByteArray("\xA0") << QString(QChar(0xA0));
        QTest::newRow("e acute") << QByteArray("\xE9") << QStringLiteral("é");
        QTest::newRow("y diaeresis") << QByteArray("\xFF") << QStringLiteral("ÿ");
    }

    void readsWindows1252() {
        QFETCH(QByteArray, Byte);
        QFETCH(QString, Character);
        // A trailing z is checked too, so the character after the mapped byte must come through
        // unchanged.
        const TTextSpec Spec{Byte.toStdString() + "z", 0};
        const std::string Wide = WidenAnsiTextRecords(Metafile({TextRecord(ExtTextOutA, {Spec})}));
        CheckWideText(Wide.substr(108), 36, Spec, (Character + "z").toStdU16String());
    }

    void widensPolyTextOut() {
        // The second text has no rectangle, so both object layouts are widened within one record.
        const std::vector<TTextSpec> Texts = {{Accented, 0}, {"\x80 d\xFB", NoRectangle}};
        const std::string Narrow = TextRecord(PolyTextOutA, Texts);
        const std::string Wide = WidenAnsiTextRecords(Metafile({Narrow}));
        QCOMPARE(Get32(Wide, 48), uint32_t(Wide.size()));
        const std::string Record = Wide.substr(108, Get32(Wide, 112));
        QCOMPARE(Get32(Record, 0), PolyTextOutW);
        // The objects start at 40, after the count. The first object has a rectangle and is 40
        // bytes long, which puts the second at 80.
        QCOMPARE(Get32(Record, 36), 2u);
        CheckWideText(Record, 40, Texts[0], u"Texte accentué àç fin");
        CheckWideText(Record, 80, Texts[1], u"€ dû");
    }

    void keepsOtherRecords() {
        std::string Other = AccentedRecord();
        // Wide type over 8-bit bytes: the record must come back untouched, and the A record after
        // it must still be widened.
        Put32(Other, 0, ExtTextOutW);
        const std::string Emf = Metafile({Other, AccentedRecord()});
        const std::string Widened = WidenAnsiTextRecords(Emf);
        QCOMPARE(Widened.substr(108, Other.size()), Other);
        QCOMPARE(Get32(Widened, 108 + Other.size()), ExtTextOutW);
    }

    // A record past the end of file stays as it is, whatever it holds.
    void stopsAtTheEnd() {
        // The header's nBytes covers only the header and the end record, so the appended record
        // lies beyond it.
        const std::string Emf = Metafile({}) + AccentedRecord();
        QCOMPARE(WidenAnsiTextRecords(Emf), Emf);
    }

    void stopsAtMalformedRecords_data() {
        QTest::addColumn<size_t>("Field");
        QTest::addColumn<uint32_t>("Value");
        // The first record's text object: 108 header bytes plus 36 fixed bytes.
        const size_t Text = 108 + 36;
        // Byte 112 is the first record's size: 4 is under the 8 bytes of type and size, 118 is not
        // a multiple of 4, 4000 runs past the file, and 72 is under the 76-byte fixed part.
        QTest::newRow("size under 8") << size_t(112) << 4u;
        QTest::newRow("size not a multiple of 4") << size_t(112) << 118u;
        QTest::newRow("size past the end") << size_t(112) << 4000u;
        QTest::newRow("size under the fixed part") << size_t(112) << 72u;
        // A string offset of 170 plus 21 characters passes the record's end at 184.
        QTest::newRow("string past the record") << Text + 12 << 170u;
        QTest::newRow("offset past the record") << Text + 12 << 0xFFFFFFF0u;
        QTest::newRow("too many characters") << Text + 8 << 200u;
        QTest::newRow("characters beyond 32 bits") << Text + 8 << 0xFFFFFFFFu;
        // A spacing offset of 190 plus 84 bytes of spacing ends past 184.
        QTest::newRow("spacing past the record") << Text + 36 << 190u;
        QTest::newRow("spacing offset past 32 bits") << Text + 36 << 0xFFFFFFFCu;
        // SpacingPairs doubles the spacing to 42 values, 168 bytes from 100, ending at 268.
        QTest::newRow("spacing pairs past the record") << Text + 16 << SpacingPairs;
        QTest::newRow("header under its size") << size_t(4) << 84u;
        QTest::newRow("header not first") << size_t(0) << 2u;
    }

    // The good record before the malformed one is widened, the rest kept.
    void stopsAtMalformedRecords() {
        QFETCH(size_t, Field);
        QFETCH(uint32_t, Value);
        const std::string Good = AccentedRecord();
        std::string Emf = Metafile({Good, Good});
        // Corrupting the first record leaves the whole file as it was, the good second record
        // included.
        Put32(Emf, Field, Value);
        QCOMPARE(WidenAnsiTextRecords(Emf), Emf);
        if (Field < 108) {
            return;
        }
        std::string After = Metafile({Good, Good});
        const size_t Rest = 108 + Good.size();
        // The same change, shifted by one record, lands in the second record.
        Put32(After, Field + Good.size(), Value);
        const std::string Partly = WidenAnsiTextRecords(After);
        QCOMPARE(Get32(Partly, 108), ExtTextOutW);
        // The widened first record changes length, so the untouched part is found at the output's
        // tail.
        QCOMPARE(Partly.substr(Partly.size() - (After.size() - Rest)), After.substr(Rest));
        QCOMPARE(Get32(Partly, 48), uint32_t(Partly.size()));
    }

    void stopsAtMalformedPolyTextOut() {
        std::string Emf = Metafile({TextRecord(PolyTextOutA, {{"a", 0}, {"b", 0}})});
        // Byte 144 is the text count. A count of 3 claims a third 40-byte object at 120 in the
        // record, which would end at 160, past the record's 136 bytes.
        Put32(Emf, 108 + 36, 3);
        QCOMPARE(WidenAnsiTextRecords(Emf), Emf);
    }

    void keepsShortInputs_data() {
        QTest::addColumn<QByteArray>("Input");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a header type alone") << QByteArray("\x01\x00\x00\x00", 4);
        // 87 bytes fall short of the 108-byte header.
        QTest::newRow("a header cut") << QByteArray::fromStdString(Metafile({}).substr(0, 87));
    }

    void keepsShortInputs() {
        QFETCH(QByteArray, Input);
        QCOMPARE(WidenAnsiTextRecords(Input.toStdString()), Input.toStdString());
    }

    // libemf2svg draws 8-bit text with blanks for the accented letters; the
    // widened records show them.
    void libemf2svgDrawsTheAccents() {
        const std::string Emf = Metafile({AccentedRecord()});
        const QString Before = Drawn(Emf);
        QVERIFY(Before.contains(QStringLiteral("Texte accentu")));
        QVERIFY(!Before.contains(QStringLiteral("accentué")));
        const QString After = Drawn(WidenAnsiTextRecords(Emf));
        // On failure the whole SVG is printed.
        QVERIFY2(After.contains(QStringLiteral("Texte accentué àç fin")), qPrintable(After));
    }
};

// No QApplication is created.
QTEST_APPLESS_MAIN(TestEmfAnsiText)
#include "tst_emfansitext.moc"
