#include "pictures/MetafileStructure.h"

#include "pictures/ByteReader.h"
#include "pictures/EmfRecords.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr qsizetype PlaceableHeaderBytes = 22;
constexpr qsizetype MetaHeaderBytes = 18;
constexpr qint64 MinWmfRecordBytes = 6;

constexpr quint32 EmrHeader = 1;
constexpr quint32 EmrEof = 14;
constexpr quint32 EmfSignature = 0x464D4520;
constexpr qint64 BaseEmfHeaderBytes = 88;
constexpr qint64 EmfHeaderWithPixelFormat = 100;
constexpr qint64 PixelFormatDescriptorBytes = 40;

// Saturated: a forged frame gives a size the limits refuse, not an overflow.
int Pixels(double Value) {
    return int(qMin(std::llround(Value), qint64(1) << 30));
}

// The walk over the records, from the first one to META_EOF. libwmf reads
// each record into a buffer of the header's largest-record size, so no
// record may exceed it, and that size may not exceed the file.
bool WmfRecordsValid(const ByteReader& In, qsizetype Header) {
    const qint64 MaxRecordBytes = qint64(In.U32LE(Header + 12)) * 2;
    if (MaxRecordBytes < MinWmfRecordBytes || Header + MaxRecordBytes > In.Size()) {
        return false;
    }
    qint64 Pos = Header + MetaHeaderBytes;
    while (Pos + MinWmfRecordBytes <= In.Size()) {
        const qint64 Bytes = qint64(In.U32LE(Pos)) * 2;
        if (Bytes < MinWmfRecordBytes || Bytes > MaxRecordBytes || Pos + Bytes > In.Size()) {
            return false;
        }
        if (In.U16LE(Pos + 4) == 0) {
            return true;
        }
        Pos += Bytes;
    }
    return false;
}

// A text or structure the header points to lies inside the header record.
bool InsideHeader(qint64 Offset, qint64 Bytes, qint64 MinOffset, qint64 HeaderBytes) {
    return Offset >= MinOffset && Offset + Bytes <= HeaderBytes;
}

bool EmfHeaderValid(const ByteReader& In) {
    const qint64 HeaderBytes = In.U32LE(4);
    if (In.Size() < BaseEmfHeaderBytes || In.U32LE(0) != EmrHeader ||
        HeaderBytes < BaseEmfHeaderBytes || HeaderBytes % 4 != 0 || HeaderBytes > In.Size() ||
        In.U32LE(40) != EmfSignature || qint64(In.U32LE(48)) < HeaderBytes) {
        return false;
    }
    // The description is read as UTF-16 up to a terminating zero, even when
    // its length is 0: at least one character must lie inside.
    const qint64 DescriptionChars = In.U32LE(60);
    const qint64 DescriptionOffset = In.U32LE(64);
    if ((DescriptionChars != 0 || DescriptionOffset != 0) &&
        !InsideHeader(DescriptionOffset, 2 * qMax<qint64>(DescriptionChars, 1), BaseEmfHeaderBytes,
                      HeaderBytes)) {
        return false;
    }
    if (HeaderBytes >= EmfHeaderWithPixelFormat) {
        const qint64 FormatBytes = In.U32LE(88);
        const qint64 FormatOffset = In.U32LE(92);
        if ((FormatBytes != 0 || FormatOffset != 0) &&
            !InsideHeader(FormatOffset, qMax(FormatBytes, PixelFormatDescriptorBytes),
                          EmfHeaderWithPixelFormat, HeaderBytes)) {
            return false;
        }
    }
    return true;
}

bool EmfRecordsValid(const ByteReader& In) {
    qint64 Pos = 0;
    while (Pos + 8 <= In.Size()) {
        const qint64 Bytes = In.U32LE(Pos + 4);
        if (Bytes < 8 || Bytes % 4 != 0 || Pos + Bytes > In.Size()) {
            return false;
        }
        if (Pos > 0 && In.U32LE(Pos) == EmrHeader) {
            return false;
        }
        if (In.U32LE(Pos) == EmrEof) {
            return Bytes >= 20;
        }
        if (!EmfRecordContentValid(In, Pos, Bytes)) {
            return false;
        }
        Pos += Bytes;
    }
    return false;
}

} // namespace

std::optional<QSize> CheckWindowsMetafile(const QByteArray& Data) {
    const ByteReader In(Data);
    const bool Placeable = In.U32LE(0) == PlaceableKey;
    const qsizetype Header = Placeable ? PlaceableHeaderBytes : 0;
    const quint32 Type = In.U16LE(Header);
    const quint32 Version = In.U16LE(Header + 4);
    if (In.Size() < Header + MetaHeaderBytes || (Type != 1 && Type != 2) ||
        In.U16LE(Header + 2) != 9 || (Version != 0x0100 && Version != 0x0300) ||
        !WmfRecordsValid(In, Header)) {
        return std::nullopt;
    }
    if (!Placeable) {
        return QSize(0, 0);
    }
    const quint32 Inch = In.U16LE(14);
    const qint64 Width = std::llabs(qint64(In.S16LE(10)) - In.S16LE(6));
    const qint64 Height = std::llabs(qint64(In.S16LE(12)) - In.S16LE(8));
    if (Inch == 0 || Width == 0 || Height == 0) {
        return std::nullopt;
    }
    return QSize(Pixels(double(Width) * 96 / Inch), Pixels(double(Height) * 96 / Inch));
}

std::optional<QSize> CheckEnhancedMetafile(const QByteArray& Data) {
    const ByteReader In(Data);
    if (!EmfHeaderValid(In) || !EmfRecordsValid(In)) {
        return std::nullopt;
    }
    // The frame is in hundredths of a millimetre, its edges included.
    const qint64 Width = std::llabs(qint64(In.S32LE(32)) - In.S32LE(24));
    const qint64 Height = std::llabs(qint64(In.S32LE(36)) - In.S32LE(28));
    return QSize(Pixels(double(Width) * 96 / 2540), Pixels(double(Height) * 96 / 2540));
}
