// The helper process seen from the program: its limits, and every way it can
// fail ending in a clear message with the previous picture kept.

#include "MetafileSamples.h"
#include "core/Exceptions.h"
#include "pictures/Picture.h"
#include "pictures/PictureHelper.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Damaged = QStringLiteral("Le fichier image picture.png est endommagé ou illisible.");

// Limits low enough that a test does not wait out the real ones.
TPictureHelperLimits TestLimits() {
    TPictureHelperLimits Limits = DefaultPictureHelperLimits();
    Limits.ProcessorSeconds = 1;
    Limits.WallMilliseconds = 1500;
    Limits.OutputBytes = 1 << 20;
    return Limits;
}

QImage Decode(const QByteArray& Input) {
    TPictureDecoding Decoding(QStringLiteral("picture.png"), "png", Input);
    return Decoding.Take();
}

QString Failure(const QByteArray& Input) {
    try {
        Decode(Input);
    } catch (const EInvalidGraphic& Error) {
        return Error.Message();
    }
    return QString();
}

} // namespace

class TestPictureHelper : public QObject {
    Q_OBJECT
private slots:
    void init() {
        SetPictureHelperForTests(QStringLiteral(FAKE_PICTURE_HELPER));
        SetPictureHelperLimitsForTests(TestLimits());
    }
    void cleanupTestCase() {
        SetPictureHelperForTests(QString());
        SetPictureHelperLimitsForTests(DefaultPictureHelperLimits());
    }

    // The limits reach the helper, and its error output the warning log.
    void runsUnderLimitsAndLogsItsErrors() {
        const TPictureHelperLimits Limits = TestLimits();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("picture\\.png.*limits %1 %2 %3$")
                                                    .arg(Limits.AddressSpaceBytes)
                                                    .arg(Limits.ProcessorSeconds)
                                                    .arg(Limits.OutputBytes)));
        QCOMPARE(Failure("limits"), Damaged);
    }

    void realLimitsBoundTheHelper() {
        const TPictureHelperLimits Limits = DefaultPictureHelperLimits();
        QCOMPARE(Limits.AddressSpaceBytes, qint64(512) * 1024 * 1024);
        QCOMPARE(Limits.ProcessorSeconds, 5);
        QCOMPARE(Limits.WallMilliseconds, 10000);
        // The largest picture allowed fits, with its header.
        QCOMPARE(Limits.OutputBytes, qint64(24) + qint64(40000000) * 4);
    }

    void failuresGiveTheDamagedMessage_data() {
        QTest::addColumn<QByteArray>("Mode");
        QTest::newRow("crash") << QByteArray("crash");
        QTest::newRow("processor time") << QByteArray("spin");
        QTest::newRow("wall-clock time") << QByteArray("sleep");
        QTest::newRow("endless output") << QByteArray("flood");
        QTest::newRow("damaged content") << QByteArray("damaged");
        QTest::newRow("a pixel missing") << QByteArray("short");
        QTest::newRow("a pixel too many") << QByteArray("long");
    }
    void failuresGiveTheDamagedMessage() {
        QFETCH(QByteArray, Mode);
        // A helper that never ends is stopped at its wall-time limit.
        QCOMPARE(Failure(Mode), Damaged);
    }

    void soundAnswerGivesThePicture() {
        const QImage Image = Decode("picture");
        QCOMPARE(Image.size(), QSize(2, 1));
        QCOMPARE(Image.pixel(1, 0), qRgb(255, 0, 0));
    }

    void tooLargeNamesTheSize() {
        QCOMPARE(Failure("large"),
                 QStringLiteral("L'image picture.png est trop grande (30000 x 20 pixels)."));
    }

    void unusableHelperIsNamed() {
        QTemporaryDir Dir;
        const QString Absent = Dir.filePath(QStringLiteral("vorlex-picture"));
        SetPictureHelperForTests(Absent);
        QCOMPARE(
            Failure("picture"),
            QStringLiteral("Impossible de lire les images PNG : programme %1 absent.").arg(Absent));
        QFile Plain(Absent);
        QVERIFY(Plain.open(QIODevice::WriteOnly));
        Plain.close();
        QCOMPARE(Failure("picture"),
                 QStringLiteral("Impossible de lire les images PNG : programme %1 non exécutable.")
                     .arg(Absent));
    }

    // A picture the helper fails on leaves the previous one in place.
    void failedDrawingKeepsThePicture() {
        QTemporaryDir Dir;
        const QString Wmf = Dir.filePath(QStringLiteral("picture.wmf"));
        QFile File(Wmf);
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write(MakeWindowsMetafile(40, 30, Qt::red));
        File.close();
        TPicture Picture;
        SetPictureHelperForTests(QStringLiteral(VORLEX_PICTURE_HELPER));
        Picture.LoadFromFile(Wmf);
        const QImage Before = Picture.Image();
        QCOMPARE(Before.size(), QSize(40, 30));

        SetPictureHelperForTests(QStringLiteral(FAKE_PICTURE_HELPER));
        QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, Picture.LoadFromFile(Wmf));
        QCOMPARE(Picture.Image(), Before);
    }

    // A picture started ahead is taken by the load of the same name, and
    // only by it.
    void prefetchedPictureIsTaken() {
        QTemporaryDir Dir;
        const QString Png = Dir.filePath(QStringLiteral("picture.png"));
        QFile File(Png);
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write("picture");
        File.close();
        PrefetchPicture(Png);
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write("damaged");
        File.close();
        TPicture Picture;
        Picture.LoadFromFile(Png);
        QCOMPARE(Picture.Image().size(), QSize(2, 1));
        // Taken once: the next load decodes the file as it now is.
        QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, Picture.LoadFromFile(Png));
    }
};

QTEST_GUILESS_MAIN(TestPictureHelper)
#include "tst_picturehelper.moc"
