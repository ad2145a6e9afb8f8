#include "pictures/PictureAnswerReader.h"

#include "pictures/PictureAnswer.h"
#include "pictures/PictureFile.h"

#include <climits>

namespace {

bool Opaque(const uchar* Data, int Count) {
    const auto* Pixels = reinterpret_cast<const QRgb*>(Data);
    for (int X = 0; X < Count; ++X)
        if (qAlpha(Pixels[X]) != 255)
            return false;
    return true;
}

} // namespace

QImage ReadPictureAnswer(const QString& FileName, qint64 AnswerBytes, const TAnswerRead& Read) {
    TPictureAnswerHeader Header;
    if (AnswerBytes < qint64(PictureAnswerHeaderBytes) ||
        !Read(0, reinterpret_cast<char*>(&Header), qint64(PictureAnswerHeaderBytes)) ||
        Header.Magic != PictureAnswerMagic)
        RaiseDamagedPicture(FileName);
    const QSize Size(int(qMin<quint32>(Header.Width, INT_MAX)),
                     int(qMin<quint32>(Header.Height, INT_MAX)));
    if (Header.Verdict == TPictureVerdict::TooLarge &&
        AnswerBytes == qint64(PictureAnswerHeaderBytes))
        CheckPictureSize(FileName, Size);
    // Too large in name only, or a picture with no pixels: not sound.
    if (Header.Verdict != TPictureVerdict::Drawn || Size.isEmpty() ||
        Header.DotsPerMeterX > PictureAnswerMaxDotsPerMeter ||
        Header.DotsPerMeterY > PictureAnswerMaxDotsPerMeter)
        RaiseDamagedPicture(FileName);
    CheckPictureSize(FileName, Size);
    const qint64 Row = qint64(Size.width()) * 4;
    if (AnswerBytes != qint64(PictureAnswerHeaderBytes) + Row * Size.height())
        RaiseDamagedPicture(FileName);
    QImage Image(Size, QImage::Format_ARGB32_Premultiplied);
    if (Image.isNull())
        RaiseDamagedPicture(FileName);
    // Rows of 32-bit pixels are never padded: read in blocks small enough
    // to be checked while still in the cache.
    constexpr int BlockRows = 32;
    bool AllOpaque = true;
    for (int Y = 0; Y < Size.height(); Y += BlockRows) {
        const int Rows = qMin(BlockRows, Size.height() - Y);
        if (!Read(qint64(PictureAnswerHeaderBytes) + Row * Y,
                  reinterpret_cast<char*>(Image.scanLine(Y)), Row * Rows))
            RaiseDamagedPicture(FileName);
        AllOpaque = AllOpaque && Opaque(Image.constScanLine(Y), Size.width() * Rows);
    }
    // An opaque picture is drawn faster as one without alpha; the bytes are
    // the same.
    if (AllOpaque)
        Image.reinterpretAsFormat(QImage::Format_RGB32);
    if (Header.DotsPerMeterX > 0 && Header.DotsPerMeterY > 0) {
        Image.setDotsPerMeterX(int(Header.DotsPerMeterX));
        Image.setDotsPerMeterY(int(Header.DotsPerMeterY));
    }
    return Image;
}
