/*
 * Checks that registering a family from its regular face, then adding the pending style faces,
 * leaves the family list unchanged for a missing, empty, text or truncated font file.
 */
#include "widgets/FontFaces.h"

#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtTest>

// Registering a family from its regular face, with unusable files.
class TestFontFaces : public QObject {
    Q_OBJECT

private slots:
    void unusableFilesAddNothing_data() {
        QTest::addColumn<QByteArray>("Content");
        QTest::addColumn<bool>("Exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("text") << QByteArray("Tahoma Bold\n") << true;
        // The truncated row, the first 3000 bytes of the Tahoma file, exists only when that file
        // opens.
        QFile Tahoma(WineTahomaFile());
        if (Tahoma.open(QIODevice::ReadOnly))
            QTest::newRow("truncated font") << Tahoma.read(3000) << true;
    }

    void unusableFilesAddNothing() {
        QFETCH(QByteArray, Content);
        QFETCH(bool, Exists);
        QTemporaryDir Dir;
        const QString Path = Dir.filePath(QStringLiteral("face.ttf"));
        if (Exists) {
            QFile File(Path);
            QVERIFY(File.open(QIODevice::WriteOnly));
            File.write(Content);
        }
        // Whole lists are compared, so a family added under any name shows up.
        const QStringList Before = QFontDatabase::families();
        AddFontFamilyFromRegularFace(Path);
        AddPendingStyleFaces();
        QCOMPARE(QFontDatabase::families(), Before);
    }
};

QTEST_MAIN(TestFontFaces)
#include "tst_fontfaces.moc"
