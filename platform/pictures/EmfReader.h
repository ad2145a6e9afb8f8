#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Enhanced metafile (.emf); converted by libemf2svg and drawn at its natural
// size at 96 pixels per inch on white. Raises EInvalidGraphic when the
// content is damaged or the picture too large.
QImage ReadEnhancedMetafile(const QString& FileName, const QByteArray& Data);
