/*
 * Builds malformed picture files byte by byte for decoder tests: EMF records, a progressive JPEG
 * with repeated scans, and an icon holding a PNG with an oversized text chunk. The EMF makers all
 * start from the 200 x 100 metafile of MakeEnhancedMetafile and pass their records to EmfWith,
 * which patches the header totals. JPEG and PNG data come from Qt's own encoders through Encoded
 * and are then cut apart or patched in place. The little-endian helpers Le32, Le16 and Fields
 * produce the raw integer fields that every maker concatenates.
 */
#include "CraftedPictures.h"

#include "MetafileSamples.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

namespace {

QByteArray Le32(quint32 Value) {
    const quint32 Le = qToLittleEndian(Value);
    return QByteArray(reinterpret_cast<const char*>(&Le), 4);
}

QByteArray Le16(quint16 Value) {
    const quint16 Le = qToLittleEndian(Value);
    return QByteArray(reinterpret_cast<const char*>(&Le), 2);
}

// Each value becomes four little-endian bytes in order, so a list of n values yields 4 n bytes,
// the layout of consecutive 32-bit record fields.
QByteArray Fields(std::initializer_list<quint32> Values) {
    QByteArray Data;
    for (const quint32 Value : Values)
        Data += Le32(Value);
    return Data;
}

// A 200 x 100 EMF with Records put before its end-of-file record, its
// header's size and record count made right.
QByteArray EmfWith(const QByteArray& Records, int Count) {
    QByteArray Data = MakeEnhancedMetafile(200, 100, Qt::white);
    // The base file ends with its 20-byte EMR_EOF record, so new records go just in front of it
    // and end-of-file stays last.
    Data.insert(Data.size() - 20, Records);
    // Offsets 48 and 52 of the header hold nBytes and nRecords; the base file has 5 records
    // (header, brush, select, rectangle, EOF), so Count is added to 5.
    Data.replace(48, 4, Le32(quint32(Data.size())));
    Data.replace(52, 4, Le32(quint32(5 + Count)));
    return Data;
}

QByteArray Encoded(const QImage& Image, const QByteArray& Format, bool Progressive = false) {
    QByteArray Data;
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, Format);
    Writer.setProgressiveScanWrite(Progressive);
    Writer.write(Image);
    return Data;
}

// Bitwise reflected CRC-32 with polynomial 0xEDB88320, the checksum PNG chunks carry; the mask 0u
// - (Crc & 1u) is all ones when the low bit is set, which avoids a branch.
quint32 Crc32(const QByteArray& Data) {
    quint32 Crc = 0xFFFFFFFFu;
    for (const char Byte : Data) {
        Crc ^= quint8(Byte);
        for (int Bit = 0; Bit < 8; ++Bit)
            Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
    }
    return ~Crc;
}

// Where the JPEG segment or entropy-coded data at Pos ends.
qsizetype JpegSegmentEnd(const QByteArray& Jpeg, qsizetype Pos) {
    // A marker segment's 16-bit big-endian length counts itself but not the two marker bytes,
    // hence Pos + 2 + length.
    const qsizetype Header = Pos + 2 + qFromBigEndian<quint16>(Jpeg.constData() + Pos + 2);
    if (quint8(Jpeg.at(Pos + 1)) != 0xDA)
        return Header;
    qsizetype End = Header;
    while (End + 1 < Jpeg.size()) {
        const quint8 Next = quint8(Jpeg.at(End + 1));
        // Scan data ends at the first 0xFF followed by a real marker; 0xFF 0x00 is a stuffed byte
        // and 0xFF 0xD0 to 0xD7 are restart markers, both still inside the scan.
        if (quint8(Jpeg.at(End)) == 0xFF && Next != 0x00 && !(Next >= 0xD0 && Next <= 0xD7))
            break;
        ++End;
    }
    return End;
}

} // namespace

QByteArray MakeEmfWithText(const QString& Text) {
    QByteArray String(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    // Pads the UTF-16 text to a multiple of four bytes, e.g. 3 characters are 6 bytes plus (4 - 2)
    // % 4 = 2 zeros, giving 8.
    String.append((4 - String.size() % 4) % 4, '\0');
    const quint32 Chars = quint32(Text.size());
    // The string follows 28 bytes of record header and bounds, 8 bytes of scales and 40 bytes of
    // the text structure: 28 + 8 + 40 = 76.
    const quint32 StringAt = 76;
    const quint32 DxAt = StringAt + quint32(String.size());
    // One 4-byte spacing value per character follows the string; for "ab" DxAt is 76 + 4 = 80 and
    // Size is 88.
    const quint32 Size = DxAt + 4 * Chars;
    QByteArray Record = Fields({84, Size, 0, 0, 199, 99, 1}); // EMR_EXTTEXTOUTW, GM_COMPATIBLE
    Record += Fields({0x3F800000, 0x3F800000});               // scales 1.0
    Record += Fields({10, 50, Chars, StringAt, 0, 0, 0, 199, 99, DxAt});
    Record += String;
    for (quint32 I = 0; I < Chars; ++I)
        Record += Le32(8);
    return EmfWith(Record, 1);
}

QByteArray MakeEmfOfPolygons(int Count) {
    QByteArray Records;
    // Each polygon record is 7 fields of 4 bytes plus 4 points of two 16-bit coordinates: 28 + 16
    // = 44 bytes.
    Records.reserve(qsizetype(Count) * 44);
    for (int I = 0; I < Count; ++I) {
        // X cycles through 0 to 189 and Y through 0 to 89, so each 10 x 10 square stays inside the
        // 200 x 100 picture.
        const quint16 X = quint16(I % 190);
        const quint16 Y = quint16((I / 190) % 90);
        Records += Fields({86, 44, X, Y, X + 10u, Y + 10u, 4}); // EMR_POLYGON16
        for (const quint16 Point :
             {X, Y, quint16(X + 10), Y, quint16(X + 10), quint16(Y + 10), X, quint16(Y + 10)})
            Records += Le16(Point);
    }
    return EmfWith(Records, Count);
}

QByteArray MakeEmfOfPngBitmaps(int Count, int Side) {
    QImage Picture(Side, Side, QImage::Format_RGB32);
    Picture.fill(Qt::green);
    QByteArray Png = Encoded(Picture, "png");
    const quint32 PngBytes = quint32(Png.size());
    Png.append((4 - Png.size() % 4) % 4, '\0');
    // The fixed part is 20 fields (80 bytes) plus the 40-byte bitmap header, so the bitmap header
    // sits at offset 80 and the PNG at offset 120, as the fields below state.
    const quint32 Size = 120 + quint32(Png.size());
    QByteArray Record = Fields(
        {81, Size, 0,   0,        199, 99,         0,   0,  0, 0, quint32(Side), quint32(Side),
         80, 40,   120, PngBytes, 0,   0x00CC0020, 200, 100}); // EMR_STRETCHDIBITS
    Record += Fields({40, quint32(Side), quint32(Side)});
    Record += Le16(1) + Le16(0);                       // planes; depth given by the PNG
    Record += Fields({5, PngBytes, 3780, 3780, 0, 0}); // BI_PNG
    Record += Png;
    QByteArray Records;
    for (int I = 0; I < Count; ++I)
        Records += Record;
    return EmfWith(Records, Count);
}

QByteArray MakeJpegWithScans(int Side, int ExtraScans) {
    QImage Grey(Side, Side, QImage::Format_Grayscale8);
    Grey.fill(128);
    const QByteArray Jpeg = Encoded(Grey, "jpeg", true);
    // The encoder ends the file with its end-of-image marker; everything from that marker on is
    // dropped and appended again after the copies.
    const qsizetype Eoi = Jpeg.lastIndexOf(QByteArray("\xFF\xD9", 2));
    qsizetype LastScan = -1;
    // Walks the segments from just past the start-of-image marker, remembering where the last
    // start-of-scan segment begins.
    for (qsizetype Pos = 2; Pos < Eoi; Pos = JpegSegmentEnd(Jpeg, Pos))
        if (quint8(Jpeg.at(Pos + 1)) == 0xDA)
            LastScan = Pos;
    // The copied scan runs from its start-of-scan header up to the end-of-image marker, so each
    // copy is a complete scan.
    const QByteArray Scan = Jpeg.mid(LastScan, Eoi - LastScan);
    QByteArray Data = Jpeg.left(Eoi);
    Data.reserve(Data.size() + Scan.size() * ExtraScans + 2);
    for (int I = 0; I < ExtraScans; ++I)
        Data += Scan;
    return Data + QByteArray("\xFF\xD9", 2);
}

QByteArray MakeIconWithForgedPng() {
    QImage Picture(16, 16, QImage::Format_ARGB32);
    Picture.fill(Qt::red);
    QByteArray Png = Encoded(Picture, "png");
    // After the signature and the header chunk: a text chunk that claims
    // 0x7FFFFFF0 bytes, with a right checksum over what it holds.
    const QByteArray Text = QByteArray("tEXt") + QByteArray("Comment\0x", 9);
    // The chunk length is big-endian and claims far more than the 9 data bytes that follow; the
    // checksum covers type and data as PNG requires, so only the length is false.
    QByteArray Chunk = QByteArray("\x7F\xFF\xFF\xF0", 4) + Text;
    const quint32 Crc = qToBigEndian(Crc32(Text));
    Chunk.append(reinterpret_cast<const char*>(&Crc), 4);
    // 8 signature bytes plus the IHDR chunk (4 length, 4 type, 13 data, 4 checksum) put the new
    // chunk right after the header chunk.
    Png.insert(8 + 25, Chunk);
    QByteArray Icon = Le16(0) + Le16(1) + Le16(1);                  // an icon of one picture
    Icon += QByteArray("\x10\x10\x00\x00", 4) + Le16(1) + Le16(32); // 16 x 16, 32 bits
    // The picture data follows the 6-byte directory and the one 16-byte entry, hence offset 22.
    Icon += Le32(quint32(Png.size())) + Le32(22);
    return Icon + Png;
}
