#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Windows metafile (.wmf), with or without its placeable header; drawn by
// libwmf at its natural size at 96 pixels per inch on white. Raises
// EInvalidGraphic when the content is damaged or the picture too large.
QImage ReadWindowsMetafile(const QString& FileName, const QByteArray& Data);
