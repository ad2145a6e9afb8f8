#include "pictures/PictureHelper.h"
#include "widgets/Image.h"

#include <QTemporaryDir>
#include <QtTest>

// The picture is drawn at its natural size from the top-left corner, and a
// new picture shows at once.
class TestImage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetPictureHelperForTests(QStringLiteral(VORLEX_PICTURE_HELPER)); }

    void paintsAtNaturalSize() {
        QTemporaryDir Dir;
        const QString File = Dir.filePath(QStringLiteral("rouge.png"));
        QImage Red(20, 10, QImage::Format_RGB32);
        Red.fill(Qt::red);
        QVERIFY(Red.save(File));
        TImage Image(nullptr);
        Image.Widget()->resize(40, 30);
        const QImage Before = Image.Widget()->grab().toImage();
        Image.Picture().LoadFromFile(File);
        const QImage After = Image.Widget()->grab().toImage();
        QVERIFY(Before.pixelColor(5, 5) != QColor(Qt::red));
        QCOMPARE(After.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(After.pixelColor(19, 9), QColor(Qt::red));
        // No stretching: beyond the picture the control shows no picture.
        QVERIFY(After.pixelColor(25, 5) != QColor(Qt::red));
        QVERIFY(After.pixelColor(5, 15) != QColor(Qt::red));
    }
};

QTEST_MAIN(TestImage)
#include "tst_image.moc"
