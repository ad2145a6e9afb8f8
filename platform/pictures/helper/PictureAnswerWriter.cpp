/*
 * Serializes a decoded picture as a fixed header, followed only for a drawn picture by its raw
 * rows of 32-bit pixels, then flushes. The size is sent for drawn and too-large pictures. The
 * resolution is sent only for drawn ones.
 */
#include "PictureAnswerWriter.h"

#include "pictures/PictureAnswer.h"

namespace {

TPictureVerdict Verdict(TDecodeStatus Status) {
    switch (Status) {
    case TDecodeStatus::Drawn:
        return TPictureVerdict::Drawn;
    case TDecodeStatus::TooLarge:
        return TPictureVerdict::TooLarge;
    case TDecodeStatus::Damaged:
        break;
    }
    // A status value outside the enumerators falls out of the switch and is reported as damaged.
    return TPictureVerdict::Damaged;
}

// A resolution the program accepts, or none.
uint32_t DotsPerMeter(int Value) {
    // Zero, negative values and any value above the program's maximum all become 0.
    return Value > 0 && uint32_t(Value) <= PictureAnswerMaxDotsPerMeter ? uint32_t(Value) : 0;
}

} // namespace

bool WritePictureAnswer(const TDecodedPicture& Picture, FILE* Out) {
    TPictureAnswerHeader Header;
    Header.Verdict = Verdict(Picture.Status);
    if (Picture.Status != TDecodeStatus::Damaged) {
        Header.Width = uint32_t(Picture.Size.width());
        Header.Height = uint32_t(Picture.Size.height());
    }
    const QImage& Image = Picture.Image;
    if (Header.Verdict == TPictureVerdict::Drawn) {
        Header.DotsPerMeterX = DotsPerMeter(Image.dotsPerMeterX());
        Header.DotsPerMeterY = DotsPerMeter(Image.dotsPerMeterY());
    }
    if (std::fwrite(&Header, sizeof(Header), 1, Out) != 1)
        return false;
    if (Header.Verdict == TPictureVerdict::Drawn) {
        // A drawn picture is premultiplied ARGB32 at 4 bytes a pixel: a width of 10 gives 40-byte
        // rows.
        const size_t Row = size_t(Image.width()) * 4;
        // Rows of 32-bit pixels are never padded: one write for them all.
        if (size_t(Image.bytesPerLine()) != Row ||
            std::fwrite(Image.constBits(), Row, size_t(Image.height()), Out) !=
                size_t(Image.height()))
            return false;
    }
    return std::fflush(Out) == 0;
}
