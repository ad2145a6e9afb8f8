#pragma once

#include <QByteArray>
#include <QPageLayout>

class QPixmap;

// One PDF page of Layout holding Image at the top-left of the printable
// area, Resolution / ImagePixelsPerInch printer pixels per image pixel,
// clipped to the printable area; no document name. Empty when the page
// cannot be drawn.
QByteArray PrintPage(const QPixmap& Image, int ImagePixelsPerInch, const QPageLayout& Layout,
                     int Resolution);
