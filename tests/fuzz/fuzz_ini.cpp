// The INI document: read any bytes, write one entry; the entry reads back
// as written (line breaks as spaces) and no other line changes, apart from
// the entry's own line and, for a new section, its header; no line break
// comes in; the file written reads back as the same lines.
// Input: section, key, value and the file's bytes, separated by bytes 0x01.

#include "FuzzCheck.h"
#include "ini/IniDocument.h"
#include "ini/IniText.h"

#include <QRegularExpression>

namespace {

QStringList Texts(const std::vector<TIniLine>& Lines) {
    QStringList Result;
    for (const TIniLine& Line : Lines)
        Result << Line.Text;
    return Result;
}

} // namespace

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
    const TIniText File = DecodeIniText(Parts[3]);
    const QStringList Before = Texts(File.Lines);

    TIniDocument Document(File.Lines);
    Document.SetValue(Section, Key, Value);
    static const QRegularExpression LineBreak(
        QStringLiteral("[\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
    QString Expected = Value;
    Expected.replace(LineBreak, QStringLiteral(" "));
    FUZZ_CHECK(Document.Value(Section, Key) == Expected);

    const QStringList After = Texts(Document.Lines());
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
    const QByteArray Written = EncodeIniText({Document.Lines(), File.LineEnd});
    const TIniText Reread = DecodeIniText(Written);
    FUZZ_CHECK(Texts(Reread.Lines) == After);
    TIniDocument Again(Reread.Lines);
    Again.SetValue(Section, Key, Value);
    FUZZ_CHECK(EncodeIniText({Again.Lines(), Reread.LineEnd}) == Written);
    return 0;
}
