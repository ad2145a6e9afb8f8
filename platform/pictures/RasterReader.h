#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes a bitmap picture (Qt format name "bmp", "ico", "png", "jpeg" or
// "tiff") from a file's content, with that reader only. Raises
// EInvalidGraphic when the content is damaged, truncated or too large.
QImage ReadRasterPicture(const QString& FileName, const QByteArray& Data, const QByteArray& Format);
