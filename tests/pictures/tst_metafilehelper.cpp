// The helper process seen from the program: its limits, and every way it can
// fail ending in a clear message with the previous picture kept.

#include "MetafileSamples.h"
#include "core/Exceptions.h"
#include "pictures/MetafileHelper.h"
#include "pictures/Picture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The exact text every helper failure must produce; it names the file as Failure passes it, a bare
// name and not a path.
const QString Damaged = QStringLiteral("Le fichier image picture.wmf est endommagé ou illisible.");

// Runs the helper on a fixed name and format with Input as its standard input, which the fake
// helper reads as its mode, and returns the message of the EInvalidGraphic thrown, or an empty
// text when the run returns normally.
QString Failure(const QByteArray& Input) {
    try {
        RunMetafileHelper(QStringLiteral("picture.wmf"), QStringLiteral("WMF"), {}, Input);
    } catch (const EInvalidGraphic& Error) {
        return Error.Message();
    }
    return QString();
}

} // namespace

class TestMetafileHelper : public QObject {
    Q_OBJECT
private slots:
    // Set before every test and not once, because missingHelperIsNamed and
    // failedDrawingKeepsThePicture point the helper elsewhere and would otherwise leave that path
    // for the next test.
    void init() { SetMetafileHelperForTests(QStringLiteral(FAKE_METAFILE_HELPER)); }
    void cleanupTestCase() { SetMetafileHelperForTests(QString()); }

    void runsUnderLimits() {
        // The fake helper prints its own address-space and processor-time limits, so this fixes
        // the run at 536870912 bytes (512 MB) of address space and 5 seconds of processor time.
        QCOMPARE(
            RunMetafileHelper(QStringLiteral("picture.wmf"), QStringLiteral("WMF"), {}, "limits"),
            QByteArray("536870912 5"));
    }

    // Each row makes the fake fail in its own way: a SIGSEGV, an endless loop, an endless pause,
    // endless output, and "damaged", a mode the fake does not know, so it exits with status 2.
    void failuresGiveTheDamagedMessage_data() {
        QTest::addColumn<QByteArray>("Mode");
        QTest::newRow("crash") << QByteArray("crash");
        QTest::newRow("processor time") << QByteArray("spin");
        QTest::newRow("wall-clock time") << QByteArray("sleep");
        QTest::newRow("endless output") << QByteArray("flood");
        QTest::newRow("damaged content") << QByteArray("damaged");
    }
    void failuresGiveTheDamagedMessage() {
        QFETCH(QByteArray, Mode);
        QCOMPARE(Failure(Mode), Damaged);
    }

    // The fake prints "30000 20" and exits with status 3; the message must carry those two numbers
    // as width and height.
    void tooLargeNamesTheSize() {
        QCOMPARE(Failure("large"),
                 QStringLiteral("L'image picture.wmf est trop grande (30000 x 20 pixels)."));
    }

    // A path in a folder that cannot exist; init restores the fake before the next test.
    void missingHelperIsNamed() {
        const QString Absent = QStringLiteral("/nonexistent/vorlex-metafile");
        SetMetafileHelperForTests(Absent);
        QCOMPARE(
            Failure("limits"),
            QStringLiteral("Impossible de lire les images WMF : programme %1 absent.").arg(Absent));
    }

    // A picture the helper fails on leaves the previous one in place.
    void failedDrawingKeepsThePicture() {
        // The real helper draws a 40 x 30 WMF first, so that a picture is in place to be kept.
        QTemporaryDir Dir;
        const QString Wmf = Dir.filePath(QStringLiteral("picture.wmf"));
        QFile File(Wmf);
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write(MakeWindowsMetafile(40, 30, Qt::red));
        File.close();
        TPicture Picture;
        SetMetafileHelperForTests(QStringLiteral(VORLEX_METAFILE_HELPER));
        Picture.LoadFromFile(Wmf);
        const QImage Before = Picture.Image();
        QCOMPARE(Before.size(), QSize(40, 30));

        // The fake reads the WMF bytes as its mode, matches none and exits with status 2, which
        // must throw.
        SetMetafileHelperForTests(QStringLiteral(FAKE_METAFILE_HELPER));
        QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, Picture.LoadFromFile(Wmf));
        QCOMPARE(Picture.Image(), Before);
    }
};

QTEST_GUILESS_MAIN(TestMetafileHelper)
#include "tst_metafilehelper.moc"
