/*
 * Holds the limit checks and result builders shared by the picture helper's decoders. It also maps
 * a format name to the raster, WMF or EMF decoder.
 */
#include "PictureDecoder.h"

#include <algorithm>
#include <cmath>

bool WithinLimits(QSize Size, const TPictureLimits& Limits) {
    // Negative sides are refused first. The area is multiplied in 64 bits, since 65536 × 65536
    // would overflow 32-bit arithmetic.
    return Size.width() >= 0 && Size.height() >= 0 && uint32_t(Size.width()) <= Limits.MaxSide &&
           uint32_t(Size.height()) <= Limits.MaxSide &&
           uint64_t(Size.width()) * uint64_t(Size.height()) <= Limits.MaxPixels;
}

int FramePixels(double Value) {
    // Capped at 2^30, which still fits an int, so WithinLimits refuses a huge frame instead of a
    // conversion overflowing.
    return int(std::min<long long>(std::llround(Value), 1LL << 30));
}

TDecodedPicture DamagedPicture() {
    return {};
}

TDecodedPicture TooLargePicture(QSize Size) {
    TDecodedPicture Result;
    Result.Status = TDecodeStatus::TooLarge;
    Result.Size = Size;
    return Result;
}

TDecodedPicture DrawnPicture(QImage Image) {
    if (Image.isNull())
        return DamagedPicture();
    // The conversion can leave a null image, hence the second check.
    Image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (Image.isNull())
        return DamagedPicture();
    TDecodedPicture Result;
    Result.Status = TDecodeStatus::Drawn;
    Result.Size = Image.size();
    Result.Image = std::move(Image);
    return Result;
}

TDecodedPicture DecodePicture(const std::string& Format, const std::string& Data,
                              const TPictureLimits& Limits) {
    if (Format == "wmf")
        return DrawWindowsMetafile(Data, Limits);
    if (Format == "emf")
        return DrawEnhancedMetafile(Data, Limits);
    for (const char* Raster : {"bmp", "ico", "png", "jpeg", "tiff"})
        if (Format == Raster)
            return DecodeRasterPicture(Data, Raster, Limits);
    // Any other format name is reported as damaged.
    return DamagedPicture();
}
