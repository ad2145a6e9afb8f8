/*
 * Parses a text as a signed 32-bit integer, with StrToInt turning a failed parse into
 * EConvertError. IntegerFromText skips spaces and a sign, picks hexadecimal or decimal by the
 * prefix, then hands the rest to HexPattern or DecimalMagnitude. Each of these must consume every
 * character up to the end.
 */
#include "ini/IntegerText.h"

#include "core/Exceptions.h"

namespace {

// Returns -1 for anything that is not a hexadecimal digit, which HexPattern rejects.
int HexDigitValue(QChar C) {
    const char16_t U = C.unicode();
    if (U >= u'0' && U <= u'9')
        return U - u'0';
    if (U >= u'a' && U <= u'f')
        return U - u'a' + 10;
    if (U >= u'A' && U <= u'F')
        return U - u'A' + 10;
    return -1;
}

// Only ASCII 0 to 9 count, not other Unicode digits.
bool IsDecimalDigit(QChar C) {
    return C.unicode() >= u'0' && C.unicode() <= u'9';
}

// An empty rest fails, so "$" or "0x" alone gives no value.
std::optional<uint32_t> HexPattern(const QString& Text, qsizetype Pos) {
    if (Pos >= Text.size())
        return std::nullopt;
    uint32_t Pattern = 0;
    int Significant = 0;
    for (; Pos < Text.size(); ++Pos) {
        const int Digit = HexDigitValue(Text.at(Pos));
        if (Digit < 0)
            return std::nullopt;
        // Leading zeros are not counted: "$000000001" passes, while a ninth significant digit
        // fails. At most eight digits fit 32 bits, so the shift never loses any.
        if (Significant > 0 || Digit != 0)
            ++Significant;
        if (Significant > 8)
            return std::nullopt;
        Pattern = (Pattern << 4) | static_cast<uint32_t>(Digit);
    }
    return Pattern;
}

// The cap keeps a long digit run from overflowing int64. 2^32 already lies past both ends of the
// int32 range, so a capped value is still rejected by the range check.
std::optional<int64_t> DecimalMagnitude(const QString& Text, qsizetype Pos) {
    if (Pos >= Text.size())
        return std::nullopt;
    int64_t Magnitude = 0;
    for (; Pos < Text.size(); ++Pos) {
        if (!IsDecimalDigit(Text.at(Pos)))
            return std::nullopt;
        Magnitude = Magnitude * 10 + (Text.at(Pos).unicode() - u'0');
        // Past the range already: the remaining digits only need checking.
        if (Magnitude > int64_t{1} << 32)
            Magnitude = int64_t{1} << 32;
    }
    return Magnitude;
}

} // namespace

std::optional<int32_t> IntegerFromText(const QString& Text) {
    qsizetype Pos = 0;
    // Only spaces are skipped, not tabs.
    while (Pos < Text.size() && Text.at(Pos) == u' ')
        ++Pos;
    bool Negative = false;
    if (Pos < Text.size() && (Text.at(Pos) == u'+' || Text.at(Pos) == u'-')) {
        Negative = Text.at(Pos) == u'-';
        ++Pos;
    }

    qsizetype HexStart = -1;
    // A lone "x" after the sign is a prefix too. "0x" has to be checked separately, because a "0"
    // followed by digits stays decimal.
    if (Pos < Text.size() && (Text.at(Pos) == u'$' || Text.at(Pos) == u'x' || Text.at(Pos) == u'X'))
        HexStart = Pos + 1;
    else if (Pos + 1 < Text.size() && Text.at(Pos) == u'0' &&
             (Text.at(Pos + 1) == u'x' || Text.at(Pos + 1) == u'X'))
        HexStart = Pos + 2;

    if (HexStart >= 0) {
        const std::optional<uint32_t> Pattern = HexPattern(Text, HexStart);
        if (!Pattern)
            return std::nullopt;
        // Two's complement within 32 bits, as the pattern is stored.
        const uint32_t Bits = Negative ? 0u - *Pattern : *Pattern;
        // "-$1" gives 0xFFFFFFFF, that is -1; "$80000000" gives INT32_MIN.
        return static_cast<int32_t>(Bits);
    }

    const std::optional<int64_t> Magnitude = DecimalMagnitude(Text, Pos);
    if (!Magnitude)
        return std::nullopt;
    const int64_t Value = Negative ? -*Magnitude : *Magnitude;
    // "-2147483648" passes, while "2147483648" gives no value.
    if (Value < INT32_MIN || Value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(Value);
}

int32_t StrToInt(const QString& Text) {
    const std::optional<int32_t> Value = IntegerFromText(Text);
    if (!Value)
        throw EConvertError(QStringLiteral("''%1'' n'est pas une valeur entière valide").arg(Text));
    return *Value;
}
