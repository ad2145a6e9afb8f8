#pragma once

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <optional>

// Smallest valid metafiles, built byte by byte: a picture of Width x Height
// pixels at 96 dpi holding one rectangle filled with Fill, from 10 % to 90 %
// of each side, on an empty background.
QByteArray MakeWindowsMetafile(int Width, int Height, QColor Fill);

// A Windows metafile laid out as real ones are: an optional placeable frame
// that need not match the drawing, a mapping mode, a window origin and
// extent (negative extents flip an axis) and a viewport extent, then a
// rectangle filled with Fill and an ellipse filled with Second, in logical
// units.
struct TWmfDrawing {
    bool Placeable = true;
    QRect Frame; // in 1/Inch of an inch
    int Inch = 1440;
    int MapMode = 0; // META_SETMAPMODE when not 0
    std::optional<QPoint> WindowOrg;
    std::optional<QSize> WindowExt;
    std::optional<QSize> ViewportExt;
    QRect Box;
    QRect Ellipse;
};
QByteArray MakeWindowsMetafile(const TWmfDrawing& Drawing, QColor Fill, QColor Second);
QByteArray MakeEnhancedMetafile(int Width, int Height, QColor Fill);
