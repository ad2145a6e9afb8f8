/*
 * Holds a control's font as a face name, a size in points and style bits. Each setter calls
 * OnChange only when the value really changes. Height and SetHeight convert between points and
 * negative pixels at 96 per inch. CharHeight measures a line from the font's own tables, falling
 * back to Qt's metrics.
 */
#include "widgets/Font.h"

#include <QFontMetrics>
#include <QRawFont>
#include <QtEndian>
#include <cmath>

namespace {

// Font tables are big-endian; callers check the table size first.
quint16 ReadU16(const QByteArray& Table, int Offset) {
    return qFromBigEndian<quint16>(Table.constData() + Offset);
}

} // namespace

void TFont::SetName(const QString& Value) {
    if (FName == Value)
        return;
    FName = Value;
    Changed();
}

void TFont::SetSize(int Value) {
    if (FSize == Value)
        return;
    FSize = Value;
    Changed();
}

int TFont::Height() const {
    // 10 points gives round(13.33) = -13, and 8 points gives -11.
    return -static_cast<int>(std::lround(FSize * 96.0 / 72.0));
}

void TFont::SetHeight(int Value) {
    // The sign is ignored: -13 gives round(9.75) = 10 points.
    SetSize(static_cast<int>(std::lround(std::abs(Value) * 72.0 / 96.0)));
}

void TFont::SetStyle(TFontStyles Value) {
    if (FStyle == Value)
        return;
    FStyle = Value;
    Changed();
}

QFont TFont::ToQFont() const {
    QFont Font(FName);
    // A size of zero or less draws at 8 points.
    Font.setPointSize(FSize > 0 ? FSize : 8);
    Font.setBold((FStyle & fsBold) != 0);
    Font.setItalic((FStyle & fsItalic) != 0);
    Font.setUnderline((FStyle & fsUnderline) != 0);
    Font.setStrikeOut((FStyle & fsStrikeOut) != 0);
    return Font;
}

int TFont::CharHeight() const {
    // A line is measured from the OS/2 table's Windows ascent and descent,
    // which fonts often set apart from the metrics Qt reports.
    const QFont Font = ToQFont();
    const QRawFont Raw = QRawFont::fromFont(Font);
    const QByteArray Os2 = Raw.fontTable("OS/2");
    const QByteArray Head = Raw.fontTable("head");
    if (Os2.size() >= 78 && Head.size() >= 20) {
        // unitsPerEm sits at offset 18 of the head table.
        const double UnitsPerEm = ReadU16(Head, 18);
        if (UnitsPerEm > 0) {
            const double Em = -Height();
            // Ascent and descent are rounded separately: units 2048, ascent 2049, descent 423 and
            // Em 11 give 11 + 2 = 13.
            return static_cast<int>(std::lround(ReadU16(Os2, 74) * Em / UnitsPerEm) +
                                    std::lround(ReadU16(Os2, 76) * Em / UnitsPerEm));
        }
    }
    // Used when either table is missing or too short, or unitsPerEm is zero.
    return QFontMetrics(Font).height();
}

void TFont::Changed() {
    if (OnChange)
        OnChange();
}
