// The INI document: parse any lines, write one entry; the entry reads back
// as written (line breaks as spaces) and no other line changes, apart from
// the entry's own line and, for a new section, its header; no line break
// comes in.
// Input: section, key, value and document, separated by bytes 0x01.

#include "FuzzCheck.h"
#include "IniDocument.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QList<QByteArray> Parts =
        QByteArray::fromRawData(reinterpret_cast<const char*>(Data), qsizetype(Size)).split('\x01');
    if (Parts.size() != 4)
        return 0;
    const QString Section = QString::fromUtf8(Parts[0]);
    const QString Key = QString::fromUtf8(Parts[1]);
    const QString Value = QString::fromUtf8(Parts[2]);
    const QStringList Before = QString::fromUtf8(Parts[3]).split(u'\n');

    TIniDocument Document(Before);
    Document.SetValue(Section, Key, Value);
    static const QRegularExpression LineBreak(
        QStringLiteral("[\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
    QString Expected = Value;
    Expected.replace(LineBreak, QStringLiteral(" "));
    FUZZ_CHECK(Document.Value(Section, Key) == Expected);

    const QStringList& After = Document.Lines();
    qsizetype First = 0;
    while (First < Before.size() && First < After.size() && Before[First] == After[First])
        ++First;
    qsizetype Last = 0;
    while (Last < Before.size() - First && Last < After.size() - First &&
           Before[Before.size() - 1 - Last] == After[After.size() - 1 - Last])
        ++Last;
    const qsizetype Removed = Before.size() - First - Last;
    const qsizetype Added = After.size() - First - Last;
    // One line replaced, one entry added, or a section and its entry added.
    FUZZ_CHECK((Removed == 1 && Added == 1) || (Removed == 0 && Added >= 0 && Added <= 2));
    // Written names and values bring no line break of their own; a replaced
    // line keeps its key as it stood, with whatever that holds.
    const auto Breaks = [](const QStringList& Lines, qsizetype From, qsizetype To) {
        qsizetype Count = 0;
        for (qsizetype I = From; I < To; ++I)
            Count += Lines[I].count(LineBreak);
        return Count;
    };
    FUZZ_CHECK(Breaks(After, First, After.size() - Last) <=
               Breaks(Before, First, Before.size() - Last));
    TIniDocument Again(After);
    Again.SetValue(Section, Key, Value);
    FUZZ_CHECK(Again.Lines() == After);
    return 0;
}
