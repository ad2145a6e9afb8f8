#pragma once

#include <QByteArray>
#include <QImage>

// A picture stored ready to draw: a 24-byte header ("VXRP", then width,
// height, dots per metre across and down, as native 32-bit integers) and the
// pixels as QImage::Format_RGB32 rows, with no padding. The build stores the
// window's picture so, uncompressed, among the program's resources; it is
// shown straight from there without decoding or copying.
constexpr int RawPictureHeaderSize = 24;

// The picture as a raw picture (converted to RGB32 first).
QByteArray EncodeRawPicture(const QImage& Image);

// A picture over Data when it holds a whole raw picture, a null image
// otherwise. Data must outlive the image unless it is not aligned on 4
// bytes, when the pixels are copied.
QImage RawPictureImage(const uchar* Data, qsizetype Size);
