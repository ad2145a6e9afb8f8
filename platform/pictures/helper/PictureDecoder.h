#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <string>

// Decoding of picture files by the libraries made for each format. It runs
// in the helper process vorlex-picture, away from the program, since these
// libraries parse files from outside; a crash or an overrun there costs the
// helper only.

enum class TDecodeStatus { Drawn, Damaged, TooLarge };

struct TPictureLimits {
    uint32_t MaxSide = 0;
    uint64_t MaxPixels = 0;
};

struct TDecodedPicture {
    TDecodeStatus Status = TDecodeStatus::Damaged;
    // Drawn: the picture, as QImage::Format_ARGB32_Premultiplied.
    QImage Image;
    // TooLarge: the size the picture would have.
    QSize Size;
};

bool WithinLimits(QSize Size, const TPictureLimits& Limits);
// A frame's length in pixels, saturated: a forged frame gives a size the
// limits refuse, not an overflow.
int FramePixels(double Value);
TDecodedPicture DamagedPicture();
TDecodedPicture TooLargePicture(QSize Size);
// Drawn when Image is not null (converted in place to the answer's format).
TDecodedPicture DrawnPicture(QImage Image);

// Format: "bmp", "ico", "png", "jpeg", "tiff", "wmf" or "emf".
TDecodedPicture DecodePicture(const std::string& Format, const std::string& Data,
                              const TPictureLimits& Limits);

// Raster formats with Qt's image reader for Format alone. A file the reader
// refuses, or could read only in part (it asked for bytes past the end), is
// damaged.
TDecodedPicture DecodeRasterPicture(const std::string& Data, const char* Format,
                                    const TPictureLimits& Limits);

// A Windows metafile, with or without its placeable header, drawn as
// libwmf's own renderer draws it, on white, at 96 dpi: the placeable frame's
// size, or libwmf's own without one.
TDecodedPicture DrawWindowsMetafile(const std::string& Data, const TPictureLimits& Limits);

// Loads what drawing an enhanced metafile needs (librsvg, the font
// configuration and its caches), while every file may still be read; false
// when it cannot.
bool PrepareEnhancedMetafiles();

// An enhanced metafile, converted to SVG by libemf2svg and drawn by librsvg
// on white at its frame's size at 96 dpi.
TDecodedPicture DrawEnhancedMetafile(const std::string& Data, const TPictureLimits& Limits);
