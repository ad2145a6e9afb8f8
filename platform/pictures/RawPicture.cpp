/*
 * Turns a QImage into the raw layout of RawPicture.h and back: encoding converts to RGB32 and
 * copies rows after the header, decoding checks the header against the byte count and wraps the
 * pixels in place when they are 4-byte aligned, copying them otherwise.
 */
#include "pictures/RawPicture.h"

#include "pictures/PictureFile.h"

#include <cstring>

namespace {

constexpr char Magic[4] = {'V', 'X', 'R', 'P'};

// Index counts the 32-bit fields after the magic: 0 width, 1 height, 2 and 3 dots per metre, 4
// bytes per row; memcpy reads them whatever Data's alignment.
quint32 HeaderField(const uchar* Data, int Index) {
    quint32 Value = 0;
    std::memcpy(&Value, Data + sizeof(Magic) + Index * sizeof(quint32), sizeof(Value));
    return Value;
}

} // namespace

QByteArray EncodeRawPicture(const QImage& Image) {
    const QImage Rgb = Image.convertToFormat(QImage::Format_RGB32);
    const qsizetype Row = qsizetype(Rgb.width()) * 4;
    // A 100 x 50 picture gives Row 400 and 24 + 20000 bytes.
    QByteArray Data(RawPictureHeaderSize + Row * Rgb.height(), Qt::Uninitialized);
    char* Out = Data.data();
    std::memcpy(Out, Magic, sizeof(Magic));
    const quint32 Fields[] = {quint32(Rgb.width()), quint32(Rgb.height()),
                              quint32(Rgb.dotsPerMeterX()), quint32(Rgb.dotsPerMeterY()),
                              quint32(Row)};
    std::memcpy(Out + sizeof(Magic), Fields, sizeof(Fields));
    for (int Y = 0; Y < Rgb.height(); ++Y)
        std::memcpy(Out + RawPictureHeaderSize + Y * Row, Rgb.constScanLine(Y), size_t(Row));
    return Data;
}

QImage RawPictureImage(const uchar* Data, qsizetype Size) {
    if (Data == nullptr || Size < RawPictureHeaderSize ||
        std::memcmp(Data, Magic, sizeof(Magic)) != 0)
        return {};
    const quint32 Width = HeaderField(Data, 0);
    const quint32 Height = HeaderField(Data, 1);
    const quint32 Row = HeaderField(Data, 4);
    // The pixels must fill the rest exactly, row by row: 100 x 50 needs Size 20024. Width is at
    // most 20000, so Width * 4 cannot overflow.
    if (Width == 0 || Height == 0 || Width > quint32(MaxPictureSide) ||
        Height > quint32(MaxPictureSide) || Row != Width * 4 ||
        qsizetype(Row) * Height != Size - RawPictureHeaderSize)
        return {};
    const uchar* Pixels = Data + RawPictureHeaderSize;
    QImage Image;
    // QImage wants its rows on 4-byte boundaries.
    if (reinterpret_cast<quintptr>(Pixels) % 4 == 0) {
        Image = QImage(Pixels, int(Width), int(Height), qsizetype(Row), QImage::Format_RGB32);
    } else {
        Image = QImage(int(Width), int(Height), QImage::Format_RGB32);
        if (Image.isNull())
            return {};
        for (int Y = 0; Y < Image.height(); ++Y)
            std::memcpy(Image.scanLine(Y), Pixels + qsizetype(Y) * Row, Row);
    }
    Image.setDotsPerMeterX(int(HeaderField(Data, 2)));
    Image.setDotsPerMeterY(int(HeaderField(Data, 3)));
    return Image;
}
