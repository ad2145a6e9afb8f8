#pragma once

#include <QByteArray>
#include <QString>

// Picture files made to harm whatever decodes them, built byte by byte.

// An EMF whose text record (EMR_EXTTEXTOUTW) holds Text: libemf2svg copies
// it into its SVG unescaped, so "]]>" in it ends the text and what follows
// becomes markup.
QByteArray MakeEmfWithText(const QString& Text);

// An EMF of Count small polygons (EMR_POLYGON16), 44 bytes each.
QByteArray MakeEmfOfPolygons(int Count);

// An EMF of Count block transfers (EMR_STRETCHDIBITS), each of the same
// PNG picture (compression BI_PNG) of Side x Side pixels.
QByteArray MakeEmfOfPngBitmaps(int Count, int Side);

// A progressive JPEG of Side x Side grey pixels with its last scan repeated
// ExtraScans more times: every repeat makes the decoder go over the whole
// picture again.
QByteArray MakeJpegWithScans(int Side, int ExtraScans);

// An icon whose one picture is a PNG with a text chunk claiming nearly 2 GB.
QByteArray MakeIconWithForgedPng();
