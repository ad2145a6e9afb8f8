// Windows metafiles made with the mapping records of real files, drawn by the
// program and by libwmf's own renderer (wmf2gd) at the same size: the two
// pictures must match.

#include "MetafileSamples.h"
#include "pictures/Picture.h"
#include "pictures/PictureHelper.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

namespace {

// The two colours differ from white and from each other by far more than Near allows, so a shape
// drawn in the wrong place lowers the match count.
const QColor Fill(200, 40, 90);
const QColor Second(30, 160, 60);

// Each channel may differ by up to 8, so small colour differences between the two renderers still
// count as a match. Alpha is ignored.
bool Near(QRgb A, QRgb B) {
    return qAbs(qRed(A) - qRed(B)) <= 8 && qAbs(qGreen(A) - qGreen(B)) <= 8 &&
           qAbs(qBlue(A) - qBlue(B)) <= 8;
}

double Share(const QImage& Image, QColor Color) {
    qint64 Count = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            Count += Near(Image.pixel(X, Y), Color.rgb()) ? 1 : 0;
    // Returns the share of pixels near Color, from 0 to 1; for example, 9800 white pixels out of
    // 10000 give 0.98. The qint64 product keeps width * height from overflowing int.
    return double(Count) / (qint64(Image.width()) * Image.height());
}

// Builds a drawing with a frame given in units of which Inch make one inch, plus a window origin
// and extent in logical units. Placeable is left at its default, which the rows without a
// placeable header switch off explicitly.
TWmfDrawing Placeable(QRect Frame, int Inch, QPoint Org, QSize Ext) {
    TWmfDrawing D;
    D.Frame = Frame;
    D.Inch = Inch;
    D.MapMode = 8; // MM_ANISOTROPIC
    D.WindowOrg = Org;
    D.WindowExt = Ext;
    return D;
}

} // namespace

Q_DECLARE_METATYPE(TWmfDrawing)

class TestWmfRenderer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetPictureHelperForTests(QStringLiteral(VORLEX_PICTURE_HELPER)); }
    void drawnAsLibwmfDrawsIt_data();
    void drawnAsLibwmfDrawsIt();
};

void TestWmfRenderer::drawnAsLibwmfDrawsIt_data() {
    QTest::addColumn<TWmfDrawing>("Drawing");
    QTest::addColumn<QSize>("Natural");

    TWmfDrawing Same = Placeable(QRect(0, 0, 1000, 750), 1000, QPoint(0, 0), QSize(1000, 750));
    Same.Box = QRect(QPoint(100, 100), QPoint(899, 649));
    Same.Ellipse = QRect(QPoint(300, 200), QPoint(699, 549));
    // A 1000 x 750 frame at 1000 units per inch is 1 x 0.75 inch, which is 96 x 72 pixels at 96
    // dpi.
    QTest::newRow("frame equals window") << Same << QSize(96, 72);

    TWmfDrawing Moved =
        Placeable(QRect(0, 0, 2000, 1500), 1440, QPoint(-500, 300), QSize(4000, 3000));
    Moved.Box = QRect(QPoint(-400, 400), QPoint(3000, 3000));
    Moved.Ellipse = QRect(QPoint(0, 800), QPoint(2000, 2500));
    // A 2000 x 1500 frame at 1440 per inch gives 133.3 x 100 pixels at 96 dpi, which comes out as
    // 133 x 100.
    QTest::newRow("window elsewhere than the frame") << Moved << QSize(133, 100);

    TWmfDrawing Up = Placeable(QRect(0, 0, 2880, 1440), 1440, QPoint(0, 3000), QSize(6000, -3000));
    Up.Box = QRect(QPoint(600, 300), QPoint(5400, 2700));
    Up.Ellipse = QRect(QPoint(3000, 1000), QPoint(5000, 2900));
    // A 2880 x 1440 frame at 1440 per inch is 2 x 1 inch, so 192 x 96. The negative window height
    // makes larger y values higher up.
    QTest::newRow("negative height: y upwards") << Up << QSize(192, 96);

    TWmfDrawing Mirror =
        Placeable(QRect(0, 0, 1440, 1440), 1440, QPoint(4000, 0), QSize(-4000, 4000));
    Mirror.Box = QRect(QPoint(200, 200), QPoint(2000, 3800));
    Mirror.Ellipse = QRect(QPoint(2200, 500), QPoint(3800, 3000));
    // A 1440 square at 1440 per inch is one inch, so 96 x 96. The negative width runs x from right
    // to left.
    QTest::newRow("negative width: mirrored") << Mirror << QSize(96, 96);

    TWmfDrawing Margin =
        Placeable(QRect(-1000, -1000, 9000, 7000), 2540, QPoint(0, 0), QSize(4000, 3000));
    Margin.Box = QRect(QPoint(0, 0), QPoint(3999, 2999));
    Margin.Ellipse = QRect(QPoint(1000, 500), QPoint(3000, 2500));
    // A 9000 x 7000 frame at 2540 per inch gives 340.2 x 264.6 pixels, rounded to 340 x 265.
    QTest::newRow("frame larger than the drawing") << Margin << QSize(340, 265);

    TWmfDrawing Viewport;
    Viewport.Placeable = false;
    Viewport.MapMode = 8;
    Viewport.WindowOrg = QPoint(100, 100);
    Viewport.WindowExt = QSize(2000, 1000);
    Viewport.ViewportExt = QSize(300, 150);
    Viewport.Box = QRect(QPoint(100, 100), QPoint(2099, 1099));
    Viewport.Ellipse = QRect(QPoint(600, 300), QPoint(1600, 900));
    // An invalid Natural size skips the size check below, so the size comes only from how the
    // program reads the records.
    QTest::newRow("no placeable header, viewport") << Viewport << QSize();

    TWmfDrawing Pixels;
    Pixels.Placeable = false;
    Pixels.Box = QRect(QPoint(10, 10), QPoint(189, 89));
    Pixels.Ellipse = QRect(QPoint(50, 20), QPoint(150, 80));
    QTest::newRow("no placeable header, text mode") << Pixels << QSize();

    TWmfDrawing Metric;
    Metric.Placeable = false;
    Metric.MapMode = 2; // MM_LOMETRIC: tenths of a millimetre, y upwards
    Metric.Box = QRect(QPoint(100, -900), QPoint(1899, -101));
    Metric.Ellipse = QRect(QPoint(500, -800), QPoint(1500, -200));
    QTest::newRow("no placeable header, metric") << Metric << QSize();
}

void TestWmfRenderer::drawnAsLibwmfDrawsIt() {
    QFETCH(TWmfDrawing, Drawing);
    QFETCH(QSize, Natural);
    QTemporaryDir Dir;
    const QString Wmf = Dir.filePath(QStringLiteral("drawing.wmf"));
    QFile File(Wmf);
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.write(MakeWindowsMetafile(Drawing, Fill, Second));
    File.close();

    TPicture Picture;
    Picture.LoadFromFile(Wmf);
    // Both pictures are compared as RGB32, so pixel() returns opaque colours on either side.
    const QImage Ours = Picture.Image().convertToFormat(QImage::Format_RGB32);
    if (Natural.isValid())
        QCOMPARE(Ours.size(), Natural);

    const QString Png = Dir.filePath(QStringLiteral("wmf2gd.png"));
    QProcess Reference;
    Reference.setStandardErrorFile(QProcess::nullDevice());
    // The limits passed are our picture's width and height. The size comparison below then
    // requires wmf2gd's picture to come out exactly as large.
    Reference.start(QStringLiteral(WMF2GD_PROGRAM),
                    {QStringLiteral("--maxwidth=%1").arg(Ours.width()),
                     QStringLiteral("--maxheight=%1").arg(Ours.height()),
                     QStringLiteral("--maxsize"), QStringLiteral("-o"), Png, Wmf});
    // The test waits up to 30 seconds for wmf2gd; a hang fails the row instead of blocking the
    // run.
    QVERIFY(Reference.waitForFinished(30000));
    QCOMPARE(Reference.exitCode(), 0);
    const QImage Theirs = QImage(Png).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(Theirs.size(), Ours.size());

    qint64 Same = 0;
    for (int Y = 0; Y < Ours.height(); ++Y)
        for (int X = 0; X < Ours.width(); ++X)
            Same += Near(Ours.pixel(X, Y), Theirs.pixel(X, Y)) ? 1 : 0;
    const double Alike = double(Same) / (qint64(Ours.width()) * Ours.height());
    // At least 99 % of pixels must be near. In a 96 x 72 picture (6912 pixels), that means at most
    // 69 may differ.
    QVERIFY2(Alike >= 0.99, qPrintable(QStringLiteral("%1 % alike").arg(Alike * 100)));
    // The drawing shows: a blank picture would match a blank one too.
    QVERIFY2(Share(Ours, Qt::white) < 0.98, "blank picture");
}

// Skipped, for CTest, where libwmf's renderer is not installed.
int main(int argc, char** argv) {
    // The check runs before any application object exists, so a missing wmf2gd ends the program
    // before any test runs.
    if (!QFileInfo(QStringLiteral(WMF2GD_PROGRAM)).isExecutable()) {
        std::puts("SKIP: wmf2gd (Debian package libwmf-bin) is missing");
        return 77;
    }
    QGuiApplication Application(argc, argv);
    TestWmfRenderer Test;
    return QTest::qExec(&Test, argc, argv);
}
#include "tst_wmfrenderer.moc"
