#pragma once

#include <QByteArray>
#include <QColor>

// Smallest valid metafiles, built byte by byte: a picture of Width x Height
// pixels at 96 dpi holding one rectangle filled with Fill, from 10 % to 90 %
// of each side, on an empty background.
QByteArray MakeWindowsMetafile(int Width, int Height, QColor Fill);
QByteArray MakeEnhancedMetafile(int Width, int Height, QColor Fill);
