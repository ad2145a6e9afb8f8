/*
 * Builds the smallest well-formed Windows metafiles (WMF) and enhanced metafiles (EMF), each a
 * single filled rectangle, optionally with an ellipse in the WMF. Records are collected first so
 * that the header totals (size, record count, largest record) can be computed before the header is
 * written in front of them. Bytes is a little-endian append-only builder shared by both formats.
 */
#include "MetafileSamples.h"

#include <QtEndian>
#include <cmath>

namespace {

class Bytes {
public:
    Bytes& U16(quint32 V) {
        const quint16 Le = qToLittleEndian(quint16(V));
        FData.append(reinterpret_cast<const char*>(&Le), 2);
        return *this;
    }
    Bytes& U32(quint32 V) {
        const quint32 Le = qToLittleEndian(V);
        FData.append(reinterpret_cast<const char*>(&Le), 4);
        return *this;
    }
    Bytes& Append(const QByteArray& More) {
        FData.append(More);
        return *this;
    }
    const QByteArray& Data() const { return FData; }

private:
    QByteArray FData;
};

// COLORREF layout: red in the low byte, then green, then blue, e.g. pure green is 0x0000FF00.
quint32 ColorRef(QColor C) {
    return quint32(C.red()) | (quint32(C.green()) << 8) | (quint32(C.blue()) << 16);
}

} // namespace

QByteArray MakeWindowsMetafile(const TWmfDrawing& Drawing, QColor Fill, QColor Second) {
    // Records: size in 16-bit words, function, parameters (last one first).
    QList<QByteArray> Records;
    // A record's size counts 16-bit words: the 4-byte size and 2-byte function take 3 words, and
    // each parameter adds one.
    const auto Record = [&Records](quint32 Function, std::initializer_list<int> Words) {
        Bytes R;
        R.U32(3 + quint32(Words.size())).U16(Function);
        // Negative values, such as extents that flip an axis, are stored as their 16-bit two's
        // complement.
        for (const int Word : Words)
            R.U16(quint32(quint16(Word)));
        Records << R.Data();
    };
    const auto Brush = [&Records](QColor Color) {
        Bytes R;
        // 7 words: 3 for size and function, then style, a two-word COLORREF and hatch.
        R.U32(7).U16(0x02FC).U16(0).U32(ColorRef(Color)).U16(0); // META_CREATEBRUSHINDIRECT
        Records << R.Data();
    };
    if (Drawing.MapMode != 0)
        Record(0x0103, {Drawing.MapMode}); // META_SETMAPMODE
    if (Drawing.WindowOrg)
        Record(0x020B, {Drawing.WindowOrg->y(), Drawing.WindowOrg->x()}); // META_SETWINDOWORG
    if (Drawing.WindowExt)
        Record(0x020C, {Drawing.WindowExt->height(), Drawing.WindowExt->width()});
    if (Drawing.ViewportExt)
        Record(0x020E, {Drawing.ViewportExt->height(), Drawing.ViewportExt->width()});
    const auto Shape = [&Record](quint32 Function, const QRect& R) {
        // WMF rectangles take an exclusive right and bottom while QRect's are inclusive, e.g.
        // QRect(20, 10, 160, 80) is written as 20, 10, 180, 90, in reverse order.
        Record(Function, {R.bottom() + 1, R.right() + 1, R.top(), R.left()});
    };
    Brush(Fill);
    // Objects get table slots in creation order, so the first brush is index 0 and the second one
    // index 1.
    Record(0x012D, {0});        // META_SELECTOBJECT
    Shape(0x041B, Drawing.Box); // META_RECTANGLE
    if (!Drawing.Ellipse.isNull()) {
        Brush(Second);
        Record(0x012D, {1});
        Shape(0x0418, Drawing.Ellipse); // META_ELLIPSE
    }
    Record(0x0000, {}); // META_EOF

    Bytes File;
    if (Drawing.Placeable) {
        const QRect& F = Drawing.Frame;
        Bytes Placeable;
        Placeable.U32(0x9AC6CDD7).U16(0);
        Placeable.U16(quint16(F.left())).U16(quint16(F.top()));
        Placeable.U16(quint16(F.right() + 1)).U16(quint16(F.bottom() + 1));
        Placeable.U16(quint32(Drawing.Inch)).U32(0);
        quint16 Checksum = 0;
        // The placeable checksum is the XOR of the ten 16-bit words written so far: key (2),
        // handle, frame (4), inch and reserved (2).
        for (int I = 0; I < 10; ++I) {
            Checksum ^= qFromLittleEndian<quint16>(Placeable.Data().constData() + 2 * I);
        }
        Placeable.U16(Checksum);
        File.Append(Placeable.Data());
    }
    // The WMF header is 9 words long and its size field counts the whole file after any placeable
    // header.
    quint32 TotalWords = 9;
    quint32 MaxRecordWords = 0;
    for (const QByteArray& R : Records) {
        TotalWords += quint32(R.size()) / 2;
        MaxRecordWords = qMax(MaxRecordWords, quint32(R.size()) / 2);
    }
    // The object count matches the one or two brushes created above.
    const quint32 Objects = Drawing.Ellipse.isNull() ? 1 : 2;
    File.U16(1).U16(9).U16(0x0300).U32(TotalWords).U16(Objects).U32(MaxRecordWords).U16(0);
    for (const QByteArray& R : Records)
        File.Append(R);
    return File.Data();
}

QByteArray MakeWindowsMetafile(int Width, int Height, QColor Fill) {
    TWmfDrawing Drawing;
    Drawing.Frame = QRect(0, 0, Width, Height);
    Drawing.Inch = 96;
    Drawing.WindowOrg = QPoint(0, 0);
    Drawing.WindowExt = QSize(Width, Height);
    // For 200 x 100 the box runs from (20, 10) to (179, 89) inclusive, written as 20, 10, 180, 90.
    Drawing.Box =
        QRect(QPoint(Width / 10, Height / 10), QPoint(Width * 9 / 10 - 1, Height * 9 / 10 - 1));
    return MakeWindowsMetafile(Drawing, Fill, Fill);
}

QByteArray MakeEnhancedMetafile(int Width, int Height, QColor Fill) {
    Bytes Records;
    // The brush goes into handle 1; handle 0 belongs to the metafile itself.
    Records.U32(39).U32(24).U32(1).U32(0).U32(ColorRef(Fill)).U32(0); // EMR_CREATEBRUSHINDIRECT
    Records.U32(37).U32(12).U32(1);                                   // EMR_SELECTOBJECT
    Records.U32(43)
        .U32(24)
        .U32(Width / 10)
        .U32(Height / 10)
        .U32(Width * 9 / 10)
        .U32(Height * 9 / 10);                      // EMR_RECTANGLE
    // EOF record: no palette entries, palette offset 16, and its own size 20 repeated at the end.
    Records.U32(14).U32(20).U32(0).U32(16).U32(20); // EMR_EOF

    const quint32 HeaderBytes = 108;
    // Converts pixels at 96 dpi to hundredths of a millimetre: 200 px is 200 × 2540 / 96 =
    // 5291.67, rounded to 5292.
    const auto Hundredths = [](int Pixels) { return quint32(std::lround(Pixels * 2540.0 / 96)); };
    Bytes File;
    File.U32(1).U32(HeaderBytes);                                      // EMR_HEADER
    File.U32(0).U32(0).U32(Width - 1).U32(Height - 1);                 // rclBounds, pixels
    File.U32(0).U32(0).U32(Hundredths(Width)).U32(Hundredths(Height)); // rclFrame, 0.01 mm
    File.U32(0x464D4520).U32(0x10000);                                 // " EMF", version
    // Five records: the header and the four above.
    File.U32(HeaderBytes + quint32(Records.Data().size())).U32(5);     // nBytes, nRecords
    // Two handles: slot 0 for the metafile and slot 1 for the brush.
    File.U16(2).U16(0).U32(0).U32(0).U32(0);           // handles, reserved, description, palette
    File.U32(1920).U32(1080).U32(508).U32(286);        // device: pixels and millimetres
    File.U32(0).U32(0).U32(0).U32(508000).U32(286000); // pixel format, OpenGL, micrometres
    File.Append(Records.Data());
    return File.Data();
}
