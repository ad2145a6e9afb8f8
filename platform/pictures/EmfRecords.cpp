#include "pictures/EmfRecords.h"

#include "pictures/PictureFile.h"

#include <cstdlib>

namespace {

struct TRecordLayout {
    quint32 Type;
    qint64 MinBytes;
    // Offsets of the bitmaps' offBmi fields (cbBmi, offBits and cbBits follow).
    qint64 Bitmaps[2];
};

// The block transfers and pattern brushes.
constexpr TRecordLayout BitmapRecords[] = {
    {76, 100, {84, 0}},   // EMR_BITBLT
    {77, 108, {84, 0}},   // EMR_STRETCHBLT
    {78, 128, {84, 112}}, // EMR_MASKBLT
    {79, 140, {96, 124}}, // EMR_PLGBLT
    {80, 76, {48, 0}},    // EMR_SETDIBITSTODEVICE
    {81, 80, {48, 0}},    // EMR_STRETCHDIBITS
    {93, 32, {16, 0}},    // EMR_CREATEMONOBRUSH
    {94, 32, {16, 0}},    // EMR_CREATEDIBPATTERNBRUSHPT
    {114, 108, {84, 0}},  // EMR_ALPHABLEND
    {116, 108, {84, 0}},  // EMR_TRANSPARENTBLT
};

constexpr qint64 InfoHeaderBytes = 40;

// A device-independent bitmap: its header inside the record, its colour
// table inside the content, and, when uncompressed, every row of pixels
// inside the record.
bool BitmapValid(const ByteReader& In, qint64 Pos, qint64 Bytes, qint64 Field) {
    const qint64 HeaderOffset = In.U32LE(Pos + Field);
    const qint64 HeaderBytes = In.U32LE(Pos + Field + 4);
    const qint64 BitsOffset = In.U32LE(Pos + Field + 8);
    const qint64 BitsBytes = In.U32LE(Pos + Field + 12);
    if (HeaderBytes == 0) {
        return BitsBytes == 0;
    }
    if (HeaderBytes < InfoHeaderBytes || HeaderOffset < 8 || HeaderOffset + HeaderBytes > Bytes ||
        BitsOffset < 8 || BitsOffset + BitsBytes > Bytes) {
        return false;
    }
    const qint64 Header = Pos + HeaderOffset;
    const qint64 InfoBytes = In.U32LE(Header);
    const qint64 Width = In.S32LE(Header + 4);
    const qint64 Height = std::llabs(qint64(In.S32LE(Header + 8)));
    const quint32 BitCount = In.U16LE(Header + 14);
    const quint32 Compression = In.U32LE(Header + 16);
    const qint64 Used = In.U32LE(Header + 32);
    if (InfoBytes < InfoHeaderBytes || InfoBytes > HeaderBytes || Width <= 0 || Height == 0 ||
        Width > MaxPictureSide || Height > MaxPictureSide || Width * Height > MaxPicturePixels) {
        return false;
    }
    // JPEG and PNG pixels carry their own depth.
    if (Compression == 4 || Compression == 5) {
        return BitCount == 0 && BitsBytes > 0;
    }
    qint64 Colours = 0;
    switch (BitCount) {
    case 1:
    case 4:
    case 8:
        Colours = Used != 0 ? Used : qint64(1) << BitCount;
        break;
    case 16:
    case 24:
    case 32:
        Colours = Used;
        break;
    default:
        return false;
    }
    // Writers often store fewer colours than the depth allows while
    // claiming none in particular: the full table must lie inside the
    // content, not the header's own size.
    const qint64 Masks = Compression == 3 ? 12 : 0; // BI_BITFIELDS
    if (Colours > 256 || Header + InfoBytes + Masks + Colours * 4 > In.Size()) {
        return false;
    }
    if (Compression == 0 || Compression == 3) {
        const qint64 Stride = (Width * BitCount + 31) / 32 * 4;
        return Stride * Height <= BitsBytes;
    }
    return BitsBytes > 0;
}

// EMR_POLY* records: bounds, a count, then 32-bit or 16-bit points, and for
// EMR_POLYDRAW a type byte for each point.
bool PointsValid(const ByteReader& In, qint64 Pos, qint64 Bytes, quint32 Type) {
    const bool Short = Type >= 85 && Type <= 92; // the *16 records
    const bool Typed = Type == 56 || Type == 92;
    const qint64 Count = In.U32LE(Pos + 24);
    return Bytes >= 28 && 28 + Count * ((Short ? 4 : 8) + (Typed ? 1 : 0)) <= Bytes;
}

// EMR_POLYPOLYLINE and EMR_POLYPOLYGON (and their *16 forms): bounds, the
// number of polygons, the total of points, the count of each, the points.
bool PolyPointsValid(const ByteReader& In, qint64 Pos, qint64 Bytes, quint32 Type) {
    const bool Short = Type == 90 || Type == 91;
    const qint64 Polygons = In.U32LE(Pos + 24);
    const qint64 Points = In.U32LE(Pos + 28);
    if (Bytes < 32 || 32 + Polygons * 4 + Points * (Short ? 4 : 8) > Bytes) {
        return false;
    }
    qint64 Total = 0;
    for (qint64 I = 0; I < Polygons; ++I) {
        Total += In.U32LE(Pos + 32 + I * 4);
    }
    return Total == Points;
}

} // namespace

bool EmfRecordContentValid(const ByteReader& In, qint64 Pos, qint64 Bytes) {
    const quint32 Type = In.U32LE(Pos);
    for (const TRecordLayout& Layout : BitmapRecords) {
        if (Layout.Type != Type) {
            continue;
        }
        if (Bytes < Layout.MinBytes) {
            return false;
        }
        for (const qint64 Field : Layout.Bitmaps) {
            if (Field != 0 && !BitmapValid(In, Pos, Bytes, Field)) {
                return false;
            }
        }
        return true;
    }
    switch (Type) {
    case 2:  // EMR_POLYBEZIER
    case 3:  // EMR_POLYGON
    case 4:  // EMR_POLYLINE
    case 5:  // EMR_POLYBEZIERTO
    case 6:  // EMR_POLYLINETO
    case 56: // EMR_POLYDRAW
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
    case 92: // their *16 forms
        return PointsValid(In, Pos, Bytes, Type);
    case 7: // EMR_POLYPOLYLINE
    case 8: // EMR_POLYPOLYGON
    case 90:
    case 91: // their *16 forms
        return PolyPointsValid(In, Pos, Bytes, Type);
    default:
        return true;
    }
}
