// The program's reading of the helper's answer: only a sound header within
// the picture limits, followed by exactly its pixels, gives a picture.

#include "core/Exceptions.h"
#include "pictures/PictureAnswer.h"
#include "pictures/PictureAnswerReader.h"

#include <QtTest>
#include <cstring>

namespace {

QByteArray Answer(TPictureVerdict Verdict, quint32 Width, quint32 Height, qint64 Pixels,
                  quint32 Magic = PictureAnswerMagic, quint32 Dpm = 3780, quint32 Alpha = 0xFF) {
    TPictureAnswerHeader Header;
    Header.Magic = Magic;
    Header.Verdict = Verdict;
    Header.Width = Width;
    Header.Height = Height;
    Header.DotsPerMeterX = Dpm;
    Header.DotsPerMeterY = Dpm;
    QByteArray Data(reinterpret_cast<const char*>(&Header), sizeof(Header));
    for (qint64 I = 0; I < Pixels; ++I) {
        const quint32 Pixel = Alpha << 24 | quint32(I);
        Data.append(reinterpret_cast<const char*>(&Pixel), sizeof(Pixel));
    }
    return Data;
}

// Reads through a callback that refuses any range outside Data, so a cut answer shows as a failed
// read rather than as a read past the buffer.
QImage Read(const QByteArray& Data) {
    return ReadPictureAnswer(QStringLiteral("p.png"), Data.size(),
                             [&Data](qint64 Pos, char* Out, qint64 Bytes) {
                                 if (Pos < 0 || Bytes < 0 || Pos + Bytes > Data.size())
                                     return false;
                                 std::memcpy(Out, Data.constData() + Pos, size_t(Bytes));
                                 return true;
                             });
}

} // namespace

class TestPictureAnswer : public QObject {
    Q_OBJECT
private slots:
    void soundAnswerGivesItsPixels() {
        // Width 3 times height 2 is 6, so exactly 6 pixels follow the header.
        const QImage Image = Read(Answer(TPictureVerdict::Drawn, 3, 2, 6));
        QCOMPARE(Image.size(), QSize(3, 2));
        // Opaque: drawn without blending.
        QCOMPARE(Image.format(), QImage::Format_RGB32);
        // Pixel (2, 1) is index 1 * 3 + 2 = 5, whose low byte lands in blue.
        QCOMPARE(Image.pixel(2, 1), qRgb(0, 0, 5));
        QCOMPARE(Image.dotsPerMeterX(), 3780);
    }

    // With an alpha of 0x80 the picture is no longer opaque, so it needs a format with an alpha
    // channel.
    void translucentAnswerKeepsItsAlpha() {
        const QImage Image =
            Read(Answer(TPictureVerdict::Drawn, 3, 2, 6, PictureAnswerMagic, 3780, 0x80));
        QCOMPARE(Image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(Image.pixelColor(2, 1).alpha(), 0x80);
    }

    // Each row breaks one rule of a sound answer: header size, magic, exact pixel count, a known
    // verdict, a verdict that fits the size, or a sane resolution.
    void unsoundAnswerIsDamaged_data() {
        QTest::addColumn<QByteArray>("Data");
        const QByteArray Sound = Answer(TPictureVerdict::Drawn, 3, 2, 6);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header cut") << Sound.left(20);
        QTest::newRow("wrong magic") << Answer(TPictureVerdict::Drawn, 3, 2, 6, 0x12345678);
        QTest::newRow("a pixel missing") << Sound.chopped(4);
        QTest::newRow("a byte too many") << Sound + QByteArray(1, '\0');
        QTest::newRow("no pixels") << Answer(TPictureVerdict::Drawn, 0, 2, 0);
        QTest::newRow("damaged") << Answer(TPictureVerdict::Damaged, 0, 0, 0);
        QTest::newRow("unknown verdict") << Answer(TPictureVerdict(7), 3, 2, 6);
        // A TooLarge verdict for 30 x 20, a size within the limits, contradicts itself.
        QTest::newRow("too large within the limits")
            << Answer(TPictureVerdict::TooLarge, 30, 20, 0);
        QTest::newRow("too large, with pixels") << Answer(TPictureVerdict::TooLarge, 30000, 20, 1);
        QTest::newRow("resolution beyond reason")
            << Answer(TPictureVerdict::Drawn, 3, 2, 6, PictureAnswerMagic, 0x7FFFFFFF);
    }
    void unsoundAnswerIsDamaged() {
        QFETCH(QByteArray, Data);
        // The throw alone is checked first, then the read is repeated so that its message can be
        // compared.
        QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, Read(Data));
        try {
            Read(Data);
        } catch (const EInvalidGraphic& Error) {
            QCOMPARE(Error.Message(),
                     QStringLiteral("Le fichier image p.png est endommagé ou illisible."));
        }
    }

    void pictureBeyondTheLimitsIsTooLarge_data() {
        QTest::addColumn<QByteArray>("Data");
        QTest::addColumn<QString>("Size");
        QTest::newRow("found too large")
            << Answer(TPictureVerdict::TooLarge, 30000, 20, 0) << "30000 x 20";
        // A width of 0xFFFFFFFF does not fit in an int, so the message shows it as 2147483647.
        QTest::newRow("beyond what an int holds")
            << Answer(TPictureVerdict::TooLarge, 0xFFFFFFFF, 5, 0) << "2147483647 x 5";
        // 8000 x 6000 is 48,000,000 pixels: the size is judged from the header before any pixel is
        // counted, so this answer is too large, not damaged.
        QTest::newRow("drawn over the pixel count, header only")
            << Answer(TPictureVerdict::Drawn, 8000, 6000, 0) << "8000 x 6000";
    }
    void pictureBeyondTheLimitsIsTooLarge() {
        QFETCH(QByteArray, Data);
        QFETCH(QString, Size);
        try {
            Read(Data);
            // Reached only if the read gave a picture instead of throwing.
            QFAIL("read");
        } catch (const EInvalidGraphic& Error) {
            QCOMPARE(Error.Message(),
                     QStringLiteral("L'image p.png est trop grande (%1 pixels).").arg(Size));
        }
    }
};

QTEST_GUILESS_MAIN(TestPictureAnswer)
#include "tst_pictureanswer.moc"
