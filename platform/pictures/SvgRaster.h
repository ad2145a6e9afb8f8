#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Draws an SVG document, made from a metafile, on a white picture of Size
// pixels. Raises EInvalidGraphic when the document does not parse.
QImage RenderSvgPicture(const QString& FileName, const QByteArray& Svg, QSize Size);
