#include "ini/IniText.h"

#include <QStringDecoder>
#include <optional>

namespace {

// Calls Line(piece, its line break) for each line of Text, and returns the
// first line break found (empty when there is none).
template <class TString, class TLine> QByteArray EachLine(const TString& Text, TLine Line) {
    QByteArray FirstEnd;
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text.at(I) != '\n' && Text.at(I) != '\r')
            continue;
        const bool CrLf = Text.at(I) == '\r' && I + 1 < Text.size() && Text.at(I + 1) == '\n';
        const QByteArray End = CrLf                 ? QByteArrayLiteral("\r\n")
                               : Text.at(I) == '\n' ? QByteArrayLiteral("\n")
                                                    : QByteArrayLiteral("\r");
        if (FirstEnd.isEmpty())
            FirstEnd = End;
        Line(Text.mid(Start, I - Start), End);
        I += End.size() - 1;
        Start = I + 1;
    }
    if (Start < Text.size())
        Line(Text.mid(Start), QByteArray());
    return FirstEnd;
}

std::optional<QString> StrictUtf8(const QByteArray& Bytes) {
    QStringDecoder Decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    QString Text = Decoder(Bytes);
    if (Decoder.hasError())
        return std::nullopt;
    return Text;
}

bool IsContinuation(char Byte) {
    return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80;
}

// The three-byte form of a surrogate: ED A0..BF 80..BF.
bool IsEncodedSurrogate(const QByteArray& Bytes, qsizetype I) {
    return I + 2 < Bytes.size() && static_cast<unsigned char>(Bytes.at(I)) == 0xED &&
           (static_cast<unsigned char>(Bytes.at(I + 1)) & 0xE0) == 0xA0 &&
           IsContinuation(Bytes.at(I + 2));
}

// UTF-8 in which lone surrogates stand in their three-byte form, as this
// program writes them.
std::optional<QString> Utf8WithLoneSurrogates(const QByteArray& Bytes) {
    QString Text;
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Bytes.size(); ++I) {
        if (!IsEncodedSurrogate(Bytes, I))
            continue;
        const std::optional<QString> Before = StrictUtf8(Bytes.mid(Start, I - Start));
        if (!Before)
            return std::nullopt;
        const auto Middle = static_cast<unsigned char>(Bytes.at(I + 1)) & 0x3F;
        const auto Low = static_cast<unsigned char>(Bytes.at(I + 2)) & 0x3F;
        Text += *Before + QChar(static_cast<char16_t>(0xD000 | Middle << 6 | Low));
        I += 2;
        Start = I + 1;
    }
    if (Start == 0)
        return std::nullopt;
    const std::optional<QString> Rest = StrictUtf8(Bytes.mid(Start));
    if (!Rest)
        return std::nullopt;
    return Text + *Rest;
}

QString DecodeLine(const QByteArray& Bytes) {
    if (std::optional<QString> Text = StrictUtf8(Bytes))
        return *Text;
    if (std::optional<QString> Text = Utf8WithLoneSurrogates(Bytes))
        return *Text;
    return QStringDecoder("windows-1252")(Bytes);
}

QByteArray EncodeLine(const QString& Text) {
    QByteArray Bytes;
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text.at(I);
        if (!C.isSurrogate())
            continue;
        if (C.isHighSurrogate() && I + 1 < Text.size() && Text.at(I + 1).isLowSurrogate()) {
            ++I;
            continue;
        }
        Bytes += QStringView(Text).mid(Start, I - Start).toUtf8();
        const char16_t Unit = C.unicode();
        Bytes += static_cast<char>(0xE0 | Unit >> 12);
        Bytes += static_cast<char>(0x80 | ((Unit >> 6) & 0x3F));
        Bytes += static_cast<char>(0x80 | (Unit & 0x3F));
        Start = I + 1;
    }
    return Bytes + QStringView(Text).mid(Start).toUtf8();
}

TIniText FromUtf16(const QByteArray& Bytes, QStringConverter::Encoding Encoding) {
    TIniText Text;
    const QString Decoded = QStringDecoder(Encoding)(Bytes);
    const QByteArray End = EachLine(Decoded, [&](const QString& Line, const QByteArray& LineEnd) {
        Text.Lines.push_back({Line, std::nullopt, LineEnd});
    });
    if (!End.isEmpty())
        Text.LineEnd = End;
    return Text;
}

} // namespace

TIniText DecodeIniText(const QByteArray& Bytes) {
    if (Bytes.startsWith("\xFF\xFE"))
        return FromUtf16(Bytes.mid(2), QStringConverter::Utf16LE);
    if (Bytes.startsWith("\xFE\xFF"))
        return FromUtf16(Bytes.mid(2), QStringConverter::Utf16BE);
    const QByteArray Body = Bytes.startsWith("\xEF\xBB\xBF") ? Bytes.mid(3) : Bytes;
    TIniText Text;
    const QByteArray End = EachLine(Body, [&](const QByteArray& Line, const QByteArray& LineEnd) {
        Text.Lines.push_back({DecodeLine(Line), Line, LineEnd});
    });
    if (!End.isEmpty())
        Text.LineEnd = End;
    return Text;
}

QByteArray EncodeIniText(const TIniText& Text) {
    QByteArray Bytes;
    for (size_t I = 0; I < Text.Lines.size(); ++I) {
        const TIniLine& Line = Text.Lines[I];
        const QByteArray Content = Line.Bytes ? *Line.Bytes : EncodeLine(Line.Text);
        // A lone CR written before a blank line that ends in LF would read
        // back as one CRLF break, and the blank line would be lost.
        if (Bytes.endsWith('\r') && Content.isEmpty() && Line.End.startsWith('\n'))
            Bytes += '\n';
        Bytes += Content;
        // A last line kept as it was keeps its missing line break.
        const bool KeptLast = Line.Bytes && I + 1 == Text.Lines.size();
        Bytes += !Line.End.isEmpty() || KeptLast ? Line.End : Text.LineEnd;
    }
    // Text that opens like a byte-order mark (a Windows-1252 line "þÿ", a
    // U+FEFF of a UTF-16 file) would be read as one: a UTF-8 mark before
    // it keeps it text.
    if (Bytes.startsWith("\xEF\xBB\xBF") || Bytes.startsWith("\xFE\xFF") ||
        Bytes.startsWith("\xFF\xFE"))
        Bytes.prepend("\xEF\xBB\xBF");
    return Bytes;
}
