/*
 * Builds minimal Windows (WMF) and enhanced (EMF) metafiles byte by byte. Bytes collects
 * little-endian 16- and 32-bit values through chained calls. Each maker writes the drawing records
 * into one Bytes first, then a header whose size and count fields depend on those records, and
 * joins the two. Both draw one rectangle from a tenth to nine tenths of each side, filled with
 * Fill.
 */
#include "MetafileSamples.h"

#include <QtEndian>
#include <cmath>

namespace {

class Bytes {
public:
    // U16 takes a quint32 but keeps only the low 16 bits, so U16(0x12345) writes 0x2345.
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

// In this colour value red is the low byte, then green, then blue. For example, (200, 40, 90)
// gives 0x005A28C8.
quint32 ColorRef(QColor C) {
    return quint32(C.red()) | (quint32(C.green()) << 8) | (quint32(C.blue()) << 16);
}

} // namespace

QByteArray MakeWindowsMetafile(int Width, int Height, QColor Fill) {
    // Records: size in 16-bit words, function, parameters (last one first).
    Bytes Records;
    // Each record size counts its own three-word head: META_SETWINDOWORG is 2 words of size, 1 of
    // function and 2 parameters, so 5.
    Records.U32(5).U16(0x020B).U16(0).U16(0);                     // META_SETWINDOWORG
    Records.U32(5).U16(0x020C).U16(Height).U16(Width);            // META_SETWINDOWEXT
    Records.U32(7).U16(0x02FC).U16(0).U32(ColorRef(Fill)).U16(0); // META_CREATEBRUSHINDIRECT
    Records.U32(4).U16(0x012D).U16(0);                            // META_SELECTOBJECT
    // The rectangle's parameters are bottom, right, top, left. For 200 x 100 they are 90, 180, 10,
    // 20.
    Records.U32(7)
        .U16(0x041B)
        .U16(Height * 9 / 10)
        .U16(Width * 9 / 10)
        .U16(Height / 10)
        .U16(Width / 10);       // META_RECTANGLE
    Records.U32(3).U16(0x0000); // META_EOF

    Bytes Placeable;
    // The placeable header holds the key, a zero handle, the bounds 0, 0, Width, Height, and 96
    // units per inch, so one unit is one pixel at 96 dpi.
    Placeable.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(Width).U16(Height).U16(96).U32(0);
    quint16 Checksum = 0;
    // The checksum is the XOR of the ten 16-bit words written so far, that is the 20 bytes before
    // it.
    for (int I = 0; I < 10; ++I) {
        Checksum ^= qFromLittleEndian<quint16>(Placeable.Data().constData() + 2 * I);
    }
    Placeable.U16(Checksum);

    // The file size in words is the 18 bytes of META_HEADER plus the records, halved. The records
    // here total 31 words (62 bytes), so this gives 40.
    const quint32 TotalWords = quint32(18 + Records.Data().size()) / 2;
    Bytes File;
    File.Append(Placeable.Data());
    // META_HEADER values: type 1, a header of 9 words, version 0x0300, the file size in words, one
    // object (the brush), largest record 7 words, and no parameters.
    File.U16(1).U16(9).U16(0x0300).U32(TotalWords).U16(1).U32(7).U16(0); // META_HEADER
    File.Append(Records.Data());
    return File.Data();
}

QByteArray MakeEnhancedMetafile(int Width, int Height, QColor Fill) {
    Bytes Records;
    // EMF records are a type, a size in bytes, then the parameters; here 6 dwords make 24 bytes,
    // and the brush takes handle index 1.
    Records.U32(39).U32(24).U32(1).U32(0).U32(ColorRef(Fill)).U32(0); // EMR_CREATEBRUSHINDIRECT
    Records.U32(37).U32(12).U32(1);                                   // EMR_SELECTOBJECT
    Records.U32(43)
        .U32(24)
        .U32(Width / 10)
        .U32(Height / 10)
        .U32(Width * 9 / 10)
        .U32(Height * 9 / 10);                      // EMR_RECTANGLE
    // The EOF record is 20 bytes: no palette entries, offset 16, and the size repeated at its end.
    Records.U32(14).U32(20).U32(0).U32(16).U32(20); // EMR_EOF

    const quint32 HeaderBytes = 108;
    // One 96-dpi pixel is 2540 / 96 hundredths of a millimetre. For example, 200 pixels give
    // lround(5291.67) = 5292.
    const auto Hundredths = [](int Pixels) { return quint32(std::lround(Pixels * 2540.0 / 96)); };
    Bytes File;
    File.U32(1).U32(HeaderBytes);                                      // EMR_HEADER
    File.U32(0).U32(0).U32(Width - 1).U32(Height - 1);                 // rclBounds, pixels
    File.U32(0).U32(0).U32(Hundredths(Width)).U32(Hundredths(Height)); // rclFrame, 0.01 mm
    File.U32(0x464D4520).U32(0x10000);                                 // " EMF", version
    // The record count of 5 covers the header plus brush, select, rectangle and EOF.
    File.U32(HeaderBytes + quint32(Records.Data().size())).U32(5);     // nBytes, nRecords
    File.U16(2).U16(0).U32(0).U32(0).U32(0);           // handles, reserved, description, palette
    // The reference device is 1920 x 1080 pixels on 508 x 286 mm, and the micrometre fields repeat
    // that size times 1000.
    File.U32(1920).U32(1080).U32(508).U32(286);        // device: pixels and millimetres
    File.U32(0).U32(0).U32(0).U32(508000).U32(286000); // pixel format, OpenGL, micrometres
    File.Append(Records.Data());
    return File.Data();
}
