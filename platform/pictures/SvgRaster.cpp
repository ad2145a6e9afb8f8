/*
 * Rasterizes an SVG document with Qt's SVG renderer onto a white RGB32 image of the requested
 * size, stretched to fill it.
 */
#include "pictures/SvgRaster.h"

#include "pictures/PictureFile.h"

#include <QPainter>
#include <QSvgRenderer>

QImage RenderSvgPicture(const QString& FileName, const QByteArray& Svg, QSize Size) {
    CheckPictureSize(FileName, Size);
    QSvgRenderer Renderer(Svg);
    if (!Renderer.isValid() || Size.isEmpty()) {
        RaiseDamagedPicture(FileName);
    }
    QImage Image(Size, QImage::Format_RGB32);
    if (Image.isNull()) {
        RaiseDamagedPicture(FileName);
    }
    // 3780 dots per metre is 96 per inch, since 96 / 0.0254 ≈ 3779.5.
    Image.setDotsPerMeterX(3780);
    Image.setDotsPerMeterY(3780);
    Image.fill(Qt::white);
    QPainter Painter(&Image);
    Renderer.render(&Painter, QRectF(QPointF(0, 0), QSizeF(Size)));
    Painter.end();
    return Image;
}
