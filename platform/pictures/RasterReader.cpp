#include "pictures/RasterReader.h"

#include "pictures/ByteReader.h"
#include "pictures/PictureFile.h"

#include <QBuffer>
#include <QImageReader>
#include <cstdlib>

namespace {

// Enough for the largest picture we accept at 64 bits per pixel, so that Qt's
// own allocation limit never refuses one with its "damaged" wording.
constexpr int AllocationLimitMB = int(MaxPicturePixels * 8 / (1024 * 1024)) + 1;

// Qt decodes a truncated JPEG with a mere warning, filling the missing part
// with grey. A complete one has its end-of-image marker after the last scan.
bool JpegComplete(const QByteArray& Data) {
    const ByteReader In(Data);
    if (In.U8(0) != 0xFF || In.U8(1) != 0xD8) {
        return false;
    }
    qsizetype Pos = 2;
    while (Pos + 1 < In.Size()) {
        if (In.U8(Pos) != 0xFF) {
            return false;
        }
        while (Pos + 1 < In.Size() && In.U8(Pos + 1) == 0xFF) {
            ++Pos;
        }
        const int Marker = In.U8(Pos + 1);
        Pos += 2;
        if (Marker == 0xD9) {
            return true;
        }
        if (Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD7)) {
            continue;
        }
        const int Length = In.U16BE(Pos);
        if (Length < 2 || Pos + Length > In.Size()) {
            return false;
        }
        Pos += Length;
        if (Marker == 0xDA) {
            // Entropy-coded data runs to the next marker that is neither a
            // stuffed zero nor a restart.
            while (Pos + 1 < In.Size()) {
                const int Next = In.U8(Pos + 1);
                if (In.U8(Pos) == 0xFF && Next != 0x00 && Next != 0xFF &&
                    !(Next >= 0xD0 && Next <= 0xD7)) {
                    break;
                }
                ++Pos;
            }
        }
    }
    return false;
}

// Qt also decodes a truncated uncompressed BMP without complaint.
bool BmpComplete(const QByteArray& Data) {
    const ByteReader In(Data);
    if (In.Size() < 26 || In.U8(0) != 'B' || In.U8(1) != 'M') {
        return false;
    }
    const qint64 PixelOffset = In.U32LE(10);
    const quint32 HeaderSize = In.U32LE(14);
    qint64 Width = 0;
    qint64 Height = 0;
    int BitCount = 0;
    quint32 Compression = 0;
    quint32 ImageSize = 0;
    if (HeaderSize == 12) {
        Width = In.U16LE(18);
        Height = In.U16LE(20);
        BitCount = In.U16LE(24);
    } else {
        if (In.Size() < 38) {
            return false;
        }
        Width = qint32(In.U32LE(18));
        Height = qint32(In.U32LE(22));
        BitCount = In.U16LE(28);
        Compression = In.U32LE(30);
        ImageSize = In.U32LE(34);
    }
    Width = std::llabs(Width);
    Height = std::llabs(Height);
    if (Width > MaxPictureSide || Height > MaxPictureSide) {
        return false;
    }
    switch (Compression) {
    case 0:
    case 3:
    case 6: {
        const qint64 Stride = (Width * BitCount + 31) / 32 * 4;
        return PixelOffset + Stride * Height <= In.Size();
    }
    case 1:
    case 2:
        return ImageSize > 0 && PixelOffset + ImageSize <= In.Size();
    default:
        return true;
    }
}

// libpng allocates a text chunk by the length the chunk claims, up to 2 GB
// for a file of a few hundred bytes: every chunk up to IEND must lie inside
// the content.
bool PngComplete(const QByteArray& Data) {
    static const QByteArray Signature("\x89PNG\r\n\x1a\n", 8);
    if (!Data.startsWith(Signature)) {
        return false;
    }
    const ByteReader In(Data);
    constexpr quint32 End = 0x49454E44; // "IEND"
    qint64 Pos = Signature.size();
    while (Pos + 12 <= In.Size()) {
        const qint64 Length = In.U32BE(Pos);
        const quint32 Type = In.U32BE(Pos + 4);
        if (Pos + 12 + Length > In.Size()) {
            return false;
        }
        if (Type == End) {
            return true;
        }
        Pos += 12 + Length;
    }
    return false;
}

bool ContentComplete(const QByteArray& Data, const QByteArray& Format) {
    if (Format == "jpeg") {
        return JpegComplete(Data);
    }
    if (Format == "bmp") {
        return BmpComplete(Data);
    }
    if (Format == "png") {
        return PngComplete(Data);
    }
    return true;
}

} // namespace

QImage ReadRasterPicture(const QString& FileName, const QByteArray& Data,
                         const QByteArray& Format) {
    QBuffer Buffer;
    Buffer.setData(Data);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, Format);
    Reader.setAutoDetectImageFormat(false);
    Reader.setAllocationLimit(AllocationLimitMB);
    // Checked first: reading even the size may allocate what a chunk claims.
    if (!ContentComplete(Data, Format)) {
        RaiseDamagedPicture(FileName);
    }
    const QSize Size = Reader.size();
    if (Size.isValid()) {
        CheckPictureSize(FileName, Size);
    }
    QImage Image;
    if (!Reader.read(&Image) || Image.isNull()) {
        RaiseDamagedPicture(FileName);
    }
    CheckPictureSize(FileName, Image.size());
    return Image;
}
