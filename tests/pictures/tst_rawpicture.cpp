/*
 * Tests the raw picture format. EncodeRawPicture writes a header of RawPictureHeaderSize bytes
 * followed by the pixels, and RawPictureImage turns such bytes back into a QImage. Each test
 * builds a source image with Pattern, encodes it, and decodes either the result or a damaged copy
 * of it. The decoded image must be RGB32 and keep the pixels and dots per metre. It must point
 * into the given buffer when that buffer is 4-byte aligned and hold its own copy otherwise. It
 * must be null for anything short, long, malformed or too wide.
 */
#include "pictures/PictureFile.h"
#include "pictures/RawPicture.h"

#include <QtTest>
#include <cstring>

namespace {

// Every pixel different, so that a shifted row or a swapped channel shows.
QImage Pattern(int Width, int Height, QImage::Format Format) {
    // The picture is drawn in ARGB32 first so every channel is set exactly, then converted. For
    // example, pixel (3, 2) gets red 21, green 10, blue 6 and alpha 0x83.
    QImage Image(Width, Height, QImage::Format_ARGB32);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Image.setPixel(X, Y, qRgba(X * 7, Y * 5, (X * Y) & 0xFF, 0x80 + (X & 0x7F)));
    // The two resolutions differ, so the later checks would catch X and Y swapped while decoding.
    Image.setDotsPerMeterX(3780);
    Image.setDotsPerMeterY(2835);
    return Image.convertToFormat(Format);
}

QImage Decode(const QByteArray& Data) {
    return RawPictureImage(reinterpret_cast<const uchar*>(Data.constData()), Data.size());
}

// A raw picture whose header field Index (0 width, 1 height, 4 row bytes)
// says Value.
QByteArray WithField(QByteArray Data, int Index, quint32 Value) {
    // Header fields are 32-bit words after the first four bytes, so field Index starts at byte 4 +
    // 4 * Index; row bytes (4) sits at bytes 20 to 23. Value is copied in host byte order.
    std::memcpy(Data.data() + 4 + Index * 4, &Value, sizeof(Value));
    return Data;
}

} // namespace

class TestRawPicture : public QObject {
    Q_OBJECT

private slots:
    void keepsPixelsAndResolution_data();
    void keepsPixelsAndResolution();
    void alignedDataIsUsedInPlace();
    void misalignedDataIsCopied();
    void refusesWhatIsNoWholeRawPicture_data();
    void refusesWhatIsNoWholeRawPicture();
};

void TestRawPicture::keepsPixelsAndResolution_data() {
    QTest::addColumn<QImage>("Source");
    QTest::newRow("RGB32") << Pattern(37, 21, QImage::Format_RGB32);
    QTest::newRow("RGB888, odd row length") << Pattern(13, 9, QImage::Format_RGB888);
    QTest::newRow("ARGB32: alpha dropped") << Pattern(16, 4, QImage::Format_ARGB32);
    QTest::newRow("indexed")
        << Pattern(8, 8, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("one pixel") << Pattern(1, 1, QImage::Format_RGB32);
}

void TestRawPicture::keepsPixelsAndResolution() {
    QFETCH(QImage, Source);
    const QByteArray Data = EncodeRawPicture(Source);
    // Every source format comes out as 4 bytes per pixel. A 13 x 9 RGB888 picture therefore takes
    // 13 * 4 * 9 = 468 bytes after the header, not its own 3-byte rows.
    QCOMPARE(Data.size(), RawPictureHeaderSize + Source.width() * 4 * Source.height());
    const QImage Image = Decode(Data);
    QCOMPARE(Image.format(), QImage::Format_RGB32);
    // The decoded image is compared with the RGB32 conversion rather than the source itself. That
    // is what lets the ARGB32 row pass with its alpha dropped.
    QCOMPARE(Image, Source.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(Image.dotsPerMeterX(), 3780);
    QCOMPARE(Image.dotsPerMeterY(), 2835);
}

void TestRawPicture::alignedDataIsUsedInPlace() {
    const QByteArray Data = EncodeRawPicture(Pattern(10, 6, QImage::Format_RGB32));
    const auto* Bytes = reinterpret_cast<const uchar*>(Data.constData());
    // The next check relies on QByteArray's buffer being 4-byte aligned, so this assumption is
    // verified first.
    QCOMPARE(reinterpret_cast<quintptr>(Bytes) % 4, quintptr(0));
    const QImage Image = RawPictureImage(Bytes, Data.size());
    // Equal pointers mean the image reads the pixels straight out of Data, which must therefore
    // stay alive as long as Image.
    QCOMPARE(Image.constBits(), Bytes + RawPictureHeaderSize);
}

void TestRawPicture::misalignedDataIsCopied() {
    const QImage Source = Pattern(10, 6, QImage::Format_RGB32);
    const QByteArray Data = EncodeRawPicture(Source);
    QByteArray Shifted(1, '\0');
    Shifted += Data;
    // One leading byte pushes the header, and with it the pixels, off a 4-byte boundary.
    const auto* Bytes = reinterpret_cast<const uchar*>(Shifted.constData()) + 1;
    const QImage Image = RawPictureImage(Bytes, Data.size());
    // The pixels now live elsewhere, yet they must still match the source and keep the header's
    // resolution.
    QVERIFY(Image.constBits() != Bytes + RawPictureHeaderSize);
    QCOMPARE(Image, Source);
    QCOMPARE(Image.dotsPerMeterY(), 2835);
}

void TestRawPicture::refusesWhatIsNoWholeRawPicture_data() {
    QTest::addColumn<QByteArray>("Data");
    const QByteArray Good = EncodeRawPicture(Pattern(10, 6, QImage::Format_RGB32));
    QTest::newRow("empty") << QByteArray();
    // The next four rows vary only the length: the header one byte short, the header alone, one
    // pixel short, and one byte extra.
    QTest::newRow("header cut") << Good.left(RawPictureHeaderSize - 1);
    QTest::newRow("header only") << Good.left(RawPictureHeaderSize);
    QTest::newRow("last pixel missing") << Good.chopped(4);
    QTest::newRow("a byte too many") << Good + '\0';
    // Only the first eight bytes are replaced, by the PNG signature; everything after them is the
    // good picture.
    QTest::newRow("a PNG file") << QByteArray("\x89PNG\r\n\x1a\n") + Good.mid(8);
    QTest::newRow("width 0") << WithField(Good, 0, 0);
    QTest::newRow("height 0") << WithField(Good, 1, 0);
    // The width field says 9 while the rest of the header stays as written for width 10.
    QTest::newRow("rows longer than the width") << WithField(Good, 0, 9);
    // This picture is one pixel wider than MaxPictureSide but otherwise encoded normally, so only
    // the side limit can refuse it.
    QImage Wide(MaxPictureSide + 1, 1, QImage::Format_RGB32);
    Wide.fill(Qt::white);
    QTest::newRow("wider than the limit") << EncodeRawPicture(Wide);
}

void TestRawPicture::refusesWhatIsNoWholeRawPicture() {
    QFETCH(QByteArray, Data);
    QVERIFY(Decode(Data).isNull());
}

QTEST_GUILESS_MAIN(TestRawPicture)
#include "tst_rawpicture.moc"
