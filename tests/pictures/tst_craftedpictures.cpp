// Picture files made to harm the program: each ends in a French message or
// a drawing (within the helper's limits, or the test would not end), without
// the program's own memory growing, and without any file read but the
// picture itself.

#include "CraftedPictures.h"
#include "core/Exceptions.h"
#include "pictures/Picture.h"
#include "pictures/PictureHelper.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Low enough that no row waits long; the memory limit stays the real one,
// which the bombs must meet.
TPictureHelperLimits TestLimits() {
    TPictureHelperLimits Limits = DefaultPictureHelperLimits();
    Limits.ProcessorSeconds = 2;
    Limits.WallMilliseconds = 4000;
    return Limits;
}

// The peak of the program's resident memory, in kB, since the last reset.
qint64 PeakKB(const char* Field) {
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith(Field))
            return Line.mid(int(qstrlen(Field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

bool ResetPeak() {
    QFile Refs(QStringLiteral("/proc/self/clear_refs"));
    return Refs.open(QIODevice::WriteOnly) && Refs.write("5") == 1;
}

// The load's message, or an empty text when Picture loads Path.
QString LoadMessage(TPicture& Picture, const QString& Path) {
    try {
        Picture.LoadFromFile(Path);
    } catch (const EInvalidGraphic& Error) {
        return Error.Message();
    }
    return QString();
}

} // namespace

class TestCraftedPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        SetPictureHelperForTests(QStringLiteral(VORLEX_PICTURE_HELPER));
        SetPictureHelperLimitsForTests(TestLimits());
    }
    void cleanupTestCase() { SetPictureHelperLimitsForTests(DefaultPictureHelperLimits()); }
    void init() { QVERIFY(FDir.isValid()); }

    void endsSoundly_data();
    void endsSoundly();
    void smuggledReferenceReadsNothing_data();
    void smuggledReferenceReadsNothing();

private:
    QString Write(const QString& Name, const QByteArray& Content) {
        const QString Path = FDir.filePath(Name);
        QFile File(Path);
        if (!File.open(QIODevice::WriteOnly) || File.write(Content) != Content.size())
            qFatal("cannot write %s", qPrintable(Path));
        return Path;
    }

    QTemporaryDir FDir;
};

void TestCraftedPictures::endsSoundly_data() {
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QByteArray>("Content");
    QTest::newRow("500,000 polygons") << "polygons.emf" << MakeEmfOfPolygons(500000);
    QTest::newRow("30 PNG bitmaps of 5000 x 5000")
        << "bitmaps.emf" << MakeEmfOfPngBitmaps(30, 5000);
    QTest::newRow("jpeg, 1,000 scans") << "scans.jpg" << MakeJpegWithScans(6000, 1000);
    QTest::newRow("jpeg, 20,000 scans") << "scans.jpg" << MakeJpegWithScans(6000, 20000);
    QTest::newRow("icon holding a png with a forged chunk length")
        << "forged.ico" << MakeIconWithForgedPng();
    const QByteArray Emf = MakeEmfOfPolygons(10);
    const QByteArray Jpeg = MakeJpegWithScans(64, 0);
    QTest::newRow("truncated emf") << "cut.emf" << Emf.left(Emf.size() / 2);
    QTest::newRow("truncated progressive jpeg") << "cut.jpg" << Jpeg.left(Jpeg.size() / 2);
    for (const char* Extension : {"bmp", "ico", "png", "jpg", "tif", "wmf", "emf"})
        QTest::newRow(qPrintable(QStringLiteral("empty .%1").arg(QLatin1String(Extension))))
            << QStringLiteral("empty.%1").arg(QLatin1String(Extension)) << QByteArray();
}

void TestCraftedPictures::endsSoundly() {
    QFETCH(QString, Name);
    QFETCH(QByteArray, Content);
    const QString Path = Write(Name, Content);
    Content.clear();
    Content.squeeze();
    if (!ResetPeak())
        QSKIP("the peak of resident memory cannot be reset here");
    const qint64 Before = PeakKB("VmRSS:");
    TPicture Picture;
    const QString Message = LoadMessage(Picture, Path);
    QVERIFY2(PeakKB("VmHWM:") - Before < 100 * 1024,
             qPrintable(QStringLiteral("%1 kB more").arg(PeakKB("VmHWM:") - Before)));
    if (Message.isEmpty())
        QVERIFY(!Picture.Empty());
    else
        QVERIFY2(
            Message ==
                    QStringLiteral("Le fichier image %1 est endommagé ou illisible.").arg(Path) ||
                Message.startsWith(QStringLiteral("L'image %1 est trop grande").arg(Path)),
            qPrintable(Message));
}

void TestCraftedPictures::smuggledReferenceReadsNothing_data() {
    QTest::addColumn<QString>("Target");
    QTest::newRow("a pipe, which would block") << "pipe";
    QTest::newRow("another picture") << "picture.png";
}

// libemf2svg leaves "]]>" in text as it is: the rest of the text is SVG
// markup, here an image that refers to a file. The drawing shows the text's
// place without the file.
void TestCraftedPictures::smuggledReferenceReadsNothing() {
    QFETCH(QString, Target);
    const QString Referred = FDir.filePath(Target);
    if (Target == QLatin1String("pipe")) {
        QCOMPARE(mkfifo(QFile::encodeName(Referred).constData(), 0600), 0);
    } else {
        QImage Red(200, 100, QImage::Format_RGB32);
        Red.fill(Qt::red);
        QVERIFY(Red.save(Referred, "png"));
    }
    const QString Markup =
        QStringLiteral("]]></text><image x=\"0\" y=\"0\" width=\"200\" height=\"100\" "
                       "xlink:href=\"%1\" href=\"%1\"/><text><![CDATA[")
            .arg(Referred);
    const QString Path = Write(QStringLiteral("smuggled.emf"), MakeEmfWithText(Markup));
    TPicture Picture;
    const QString Message = LoadMessage(Picture, Path);
    // Drawn: the helper did not wait on the pipe until its time ran out.
    QVERIFY2(Message.isEmpty(), qPrintable(Message));
    const QImage Image = Picture.Image();
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            QVERIFY(Image.pixel(X, Y) != qRgb(255, 0, 0));
}

QTEST_GUILESS_MAIN(TestCraftedPictures)
#include "tst_craftedpictures.moc"
