#include "ini/IniFile.h"

#include "core/Exceptions.h"
#include "ini/IniDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace {

struct TIniText {
    QStringList Lines;
    QString LineEnd = QStringLiteral("\n");
};

// Bytes 0x80 to 0x9F of Windows-1252; the others match Latin-1.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromWindows1252(const QByteArray& Bytes) {
    QString Text(Bytes.size(), Qt::Uninitialized);
    for (qsizetype I = 0; I < Bytes.size(); ++I) {
        const auto Byte = static_cast<unsigned char>(Bytes.at(I));
        Text[I] = Byte >= 0x80 && Byte < 0xA0 ? QChar(Windows1252High[Byte - 0x80])
                                              : QChar(static_cast<char16_t>(Byte));
    }
    return Text;
}

QString DecodeBytes(const QByteArray& Bytes) {
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(Bytes.mid(3));
    if (Bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE)(Bytes.mid(2));
    if (Bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE)(Bytes.mid(2));
    QStringDecoder Utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString Text = Utf8(Bytes);
    return Utf8.hasError() ? FromWindows1252(Bytes) : Text;
}

TIniText SplitLines(const QString& Text) {
    TIniText Result;
    qsizetype Start = 0;
    bool LineEndSeen = false;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text.at(I);
        if (C != u'\n' && C != u'\r')
            continue;
        const bool CrLf = C == u'\r' && I + 1 < Text.size() && Text.at(I + 1) == u'\n';
        if (!LineEndSeen) {
            Result.LineEnd = CrLf ? QStringLiteral("\r\n") : QString(C);
            LineEndSeen = true;
        }
        Result.Lines.append(Text.mid(Start, I - Start));
        if (CrLf)
            ++I;
        Start = I + 1;
    }
    if (Start < Text.size())
        Result.Lines.append(Text.mid(Start));
    return Result;
}

// The file's lines; none for a missing file; no value when the file exists
// but cannot be read.
std::optional<TIniText> Load(const QString& FileName) {
    if (FileName.isEmpty())
        return TIniText();
    const QFileInfo Info(FileName);
    if (!Info.exists())
        return TIniText();
    QFile File(FileName);
    if (!Info.isFile() || !File.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SplitLines(DecodeBytes(File.readAll()));
}

bool HasWriteBit(const QFileInfo& Info) {
    return (Info.permissions() &
            (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)) != 0;
}

[[noreturn]] void RaiseWriteError(const QString& FileName) {
    throw EIniFileException(QStringLiteral("Impossible d'écrire dans %1").arg(FileName));
}

QString CutValue(const QString& Value) {
    qsizetype Length = std::min(Value.size(), TIniFile::MaxValueLength);
    // A character outside the basic plane is not cut in half.
    if (Length < Value.size() && Length > 0 && Value.at(Length - 1).isHighSurrogate())
        --Length;
    return Value.left(Length);
}

} // namespace

QString TIniFile::ReadString(const QString& Section, const QString& Ident,
                             const QString& Default) const {
    const std::optional<TIniText> Text = Load(FFileName);
    if (!Text)
        return CutValue(Default);
    return CutValue(TIniDocument(Text->Lines).Value(Section, Ident).value_or(Default));
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    if (FFileName.isEmpty())
        RaiseWriteError(FFileName);
    const QFileInfo Info(FFileName);
    if (Info.exists() && (!Info.isFile() || !HasWriteBit(Info)))
        RaiseWriteError(FFileName);
    // A file that exists but cannot be read is not overwritten.
    const std::optional<TIniText> Text = Load(FFileName);
    if (!Text)
        RaiseWriteError(FFileName);

    TIniDocument Document(Text->Lines);
    Document.SetValue(Section, Ident, Value);
    QString Content;
    for (const QString& Line : Document.Lines())
        Content += Line + Text->LineEnd;
    const QByteArray Bytes = Content.toUtf8();

    QSaveFile File(FFileName);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size() || !File.commit())
        RaiseWriteError(FFileName);
}
