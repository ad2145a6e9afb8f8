#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Vector pictures, drawn at their natural size at 96 pixels per inch on
// white. Both raise EInvalidGraphic when the content is damaged or the
// picture too large.

// Windows metafile (.wmf), with or without its placeable header; drawn by
// libwmf.
QImage ReadWindowsMetafile(const QString& FileName, const QByteArray& Data);

// Enhanced metafile (.emf); converted by libemf2svg.
QImage ReadEnhancedMetafile(const QString& FileName, const QByteArray& Data);
