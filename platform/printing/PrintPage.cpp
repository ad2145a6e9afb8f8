/*
 * Renders a pixmap onto one PDF page held in memory, through QPdfWriter writing to a QBuffer. The
 * inner scope ends the painter and the writer before the buffer's bytes are taken.
 */
#include "printing/PrintPage.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>

QByteArray PrintPage(const QPixmap& Image, int ImagePixelsPerInch, const QPageLayout& Layout,
                     int Resolution) {
    QBuffer Pdf;
    Pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter Writer(&Pdf);
        Writer.setResolution(Resolution);
        // A layout the writer rejects gives an empty result.
        if (!Writer.setPageLayout(Layout))
            return {};
        QPainter Painter;
        if (!Painter.begin(&Writer))
            return {};
        // The writer's device is the printable area; what lies beyond it
        // is cut off, not shrunk.
        Painter.setClipRect(QRect(0, 0, Writer.width(), Writer.height()));
        // Example: at 600 dpi, a 96 ppi image gets 6.25 printer units per pixel, so an 800-pixel
        // width becomes 5000 units.
        const qreal Scale = qreal(Resolution) / ImagePixelsPerInch;
        Painter.drawPixmap(QRectF(0, 0, Image.width() * Scale, Image.height() * Scale), Image,
                           QRectF(Image.rect()));
        if (!Painter.end())
            return {};
    }
    return Pdf.data();
}
