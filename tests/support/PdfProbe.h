#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// Looks into a printed PDF file with poppler's tools.
namespace PdfProbe {

inline bool Available() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// The value of one line of pdfinfo's report ("Pages", "Title", ...).
inline QString Info(const QString& Pdf, const QString& Key) {
    QProcess Process;
    Process.start(QStringLiteral("pdfinfo"), {Pdf});
    Process.waitForFinished(30000);
    const QStringList Lines =
        QString::fromUtf8(Process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& Line : Lines)
        if (Line.startsWith(Key + QLatin1Char(':')))
            return Line.mid(Key.size() + 1).trimmed();
    return QString();
}

inline int PageCount(const QString& Pdf) {
    return Info(Pdf, QStringLiteral("Pages")).toInt();
}

// The first page rendered at Dpi (96: one pixel per screen pixel).
inline QImage RenderFirstPage(const QString& Pdf, int Dpi = 96) {
    QTemporaryDir Dir;
    const QString Base = Dir.filePath(QStringLiteral("page"));
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-f"),
                       QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                       Pdf, Base});
    return QImage(Base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Pixels of Region that differ (in some channel by more than Tolerance)
// between Expected and Page, counted where Expected is flat within Radius
// of the pixel: renderers smear a sharp edge over a pixel or two, so a pixel
// next to an edge proves nothing, but a shift or a scale of the picture
// moves edges into flat areas and shows.
inline int DifferentPixels(const QImage& Expected, const QImage& Page, const QRect& Region,
                           int Tolerance = 16, int Radius = 2) {
    const auto Near = [Tolerance](QRgb A, QRgb B) {
        return qAbs(qRed(A) - qRed(B)) <= Tolerance && qAbs(qGreen(A) - qGreen(B)) <= Tolerance &&
               qAbs(qBlue(A) - qBlue(B)) <= Tolerance;
    };
    int Count = 0;
    for (int Y = Region.top(); Y <= Region.bottom(); ++Y)
        for (int X = Region.left(); X <= Region.right(); ++X) {
            const QRgb E = Expected.pixel(X, Y);
            bool Flat = true;
            for (int Dy = -Radius; Dy <= Radius && Flat; ++Dy)
                for (int Dx = -Radius; Dx <= Radius && Flat; ++Dx)
                    if (Expected.rect().contains(X + Dx, Y + Dy))
                        Flat = Near(E, Expected.pixel(X + Dx, Y + Dy));
            if (Flat && !Near(E, Page.pixel(X, Y)))
                ++Count;
        }
    return Count;
}

} // namespace PdfProbe
