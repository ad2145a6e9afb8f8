/*
 * Checks that TPicture loads each supported format from a file or an embedded resource, and that
 * every bad input ends in EInvalidGraphic with a French message that names the path. Content is
 * built in memory: raster images through QImageWriter, metafiles through MetafileSamples, and
 * forged PNG, EMF and WMF bytes patched at fixed header offsets. WriteSample puts it in a
 * temporary folder that init renews for every data row, and Message loads it into a new TPicture
 * and returns the error text, so most rows compare one string. The picture helper path is set
 * once, before any test runs.
 */
#include "MetafileSamples.h"
#include "core/Exceptions.h"
#include "pictures/Picture.h"
#include "pictures/PictureHelper.h"
#include "pictures/RawPicture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QResource>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The centre colour every sample is filled with; loadsEveryFormat compares the decoded centre
// against it.
const QColor Fill(200, 40, 90);

// A picture with a coloured centre and a white margin, so that a reader that
// drops or shifts data shows a wrong centre colour.
QImage SampleImage(int Width, int Height) {
    // For 40 x 30 the coloured block covers x 10 to 29 and y 7 to 21, so the centre pixel (20, 15)
    // falls inside it.
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(Qt::white);
    for (int Y = Height / 4; Y < Height * 3 / 4; ++Y) {
        for (int X = Width / 4; X < Width * 3 / 4; ++X) {
            Image.setPixelColor(X, Y, Fill);
        }
    }
    return Image;
}

// Detail everywhere, so that a cut falls inside the compressed pixels.
QImage DetailedImage() {
    QImage Image(200, 150, QImage::Format_RGB32);
    for (int Y = 0; Y < Image.height(); ++Y) {
        for (int X = 0; X < Image.width(); ++X) {
            // X stays below 200 and Y below 150, so each channel fits in 0 to 255 without
            // wrapping.
            Image.setPixel(X, Y, qRgb(X, Y, (X * Y) & 0xFF));
        }
    }
    return Image;
}

QByteArray Encode(const QImage& Image, const QByteArray& Format) {
    QByteArray Data;
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, Format);
    if (!Writer.write(Image)) {
        // qFatal ends the whole test run, so a sample that cannot be built never passes for a
        // refused picture.
        qFatal("cannot encode %s: %s", Format.constData(), qPrintable(Writer.errorString()));
    }
    return Data;
}

// An EMF whose description, as many writers lay it out, follows the base
// header at once (88 bytes) where the optional header fields would be.
QByteArray DescribedEmf(int Width, int Height) {
    // Bytes 88 to 107 are overwritten with a six-character UTF-16LE name plus eight zero bytes, 20
    // bytes in all.
    QByteArray Data = MakeEnhancedMetafile(Width, Height, Fill);
    const QByteArray Text = QByteArray("v\0o\0r\0l\0e\0x\0", 12) + QByteArray(8, '\0');
    Data.replace(88, Text.size(), Text);
    // nDescription at offset 60 counts 16-bit characters, so 20 / 2 = 10; offDescription at offset
    // 64 points at 88, just after the base header.
    const quint32 Fields[][2] = {{60, quint32(Text.size() / 2)}, {64, 88}};
    for (const auto& Field : Fields)
        for (int I = 0; I < 4; ++I)
            Data[Field[0] + I] = char((Field[1] >> (8 * I)) & 0xFF);
    return Data;
}

// The content of a sample file in the format named by Kind.
QByteArray SampleContent(const QString& Kind, QSize Size) {
    // The metafile kinds are built by MetafileSamples; every other kind is the sample image
    // encoded under that format name.
    if (Kind == QLatin1String("wmf")) {
        return MakeWindowsMetafile(Size.width(), Size.height(), Fill);
    }
    if (Kind == QLatin1String("emf")) {
        return MakeEnhancedMetafile(Size.width(), Size.height(), Fill);
    }
    if (Kind == QLatin1String("emf described")) {
        return DescribedEmf(Size.width(), Size.height());
    }
    const QImage Image = SampleImage(Size.width(), Size.height());
    if (Kind == QLatin1String("jpeg progressive")) {
        QByteArray Data;
        QBuffer Buffer(&Data);
        Buffer.open(QIODevice::WriteOnly);
        // No Encode here, because the progressive flag must be set on the writer before writing;
        // the result of the write is not checked.
        QImageWriter Writer(&Buffer, "jpeg");
        Writer.setProgressiveScanWrite(true);
        Writer.write(Image);
        return Data;
    }
    if (Kind == QLatin1String("jpeg trailing")) {
        // Bytes after the end marker, which a reader must ignore and not count as damage.
        return Encode(Image, "jpeg") + QByteArray("camera maker's trailer");
    }
    // The remaining kinds, "bmp", "ico", "png", "jpeg" and "tiff", are taken as QImageWriter
    // format names.
    return Encode(Image, Kind.toLatin1());
}

quint32 Crc32(const QByteArray& Data) {
    // The reflected CRC-32 that PNG chunks carry, computed one bit at a time: the mask 0u - (Crc &
    // 1u) is all ones when the low bit is set and zero otherwise, which picks whether the
    // polynomial is XORed in.
    quint32 Crc = 0xFFFFFFFFu;
    for (const char Byte : Data) {
        Crc ^= quint8(Byte);
        for (int Bit = 0; Bit < 8; ++Bit) {
            Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
        }
    }
    return ~Crc;
}

QByteArray PngChunk(const char* Type, const QByteArray& Body) {
    QByteArray Chunk;
    // A chunk is a big-endian body length, then type and body, then the CRC of type and body; the
    // length does not count the type.
    quint32 Length = qToBigEndian(quint32(Body.size()));
    Chunk.append(reinterpret_cast<const char*>(&Length), 4);
    const QByteArray TypeAndBody = QByteArray(Type) + Body;
    Chunk.append(TypeAndBody);
    const quint32 Crc = qToBigEndian(Crc32(TypeAndBody));
    Chunk.append(reinterpret_cast<const char*>(&Crc), 4);
    return Chunk;
}

// A well-formed PNG header for a Width x Height RGB picture.
QByteArray PngHeaderOnly(quint32 Width, quint32 Height) {
    QByteArray Header;
    const quint32 W = qToBigEndian(Width);
    const quint32 H = qToBigEndian(Height);
    Header.append(reinterpret_cast<const char*>(&W), 4);
    Header.append(reinterpret_cast<const char*>(&H), 4);
    Header.append("\x08\x02\x00\x00\x00", 5);
    // A few bytes of compressed zeros: far too little data for the size claimed.
    const QByteArray Pixels = qCompress(QByteArray(4096, '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", Header) +
           PngChunk("IDAT", Pixels) + PngChunk("IEND", QByteArray());
}

// A PNG whose text chunk, after the header, claims nearly 2 GB.
QByteArray PngWithForgedTextLength() {
    QByteArray Data = Encode(SampleImage(8, 8), "png");
    // 8 bytes of signature, then the IHDR chunk: 4 of length, 4 of type, 13 of body and 4 of CRC,
    // 33 bytes in all, where the next chunk begins.
    const qsizetype AfterHeader = 8 + 8 + 13 + 4;
    // 20 bytes: a 4-byte length, the type tEXt, then a 12-byte body; there is no CRC, and the
    // length goes far beyond the file.
    Data.insert(AfterHeader, QByteArray("\x74\x65\x6E\x74tEXtComment\0text", 20));
    return Data;
}

QByteArray CorruptPng() {
    QByteArray Data = Encode(SampleImage(64, 48), "png");
    // Idat points at the type; +4 is the first data byte, so +12 is the ninth byte of the
    // compressed stream, past its 2-byte zlib header, which leaves the header readable and the
    // data corrupt.
    const qsizetype Idat = Data.indexOf("IDAT");
    Data[Idat + 12] = char(Data.at(Idat + 12) ^ 0x5A);
    return Data;
}

// A truncated EMF: the rectangle record lost its end and EMR_EOF is gone.
QByteArray TruncatedEmf() {
    const QByteArray Data = MakeEnhancedMetafile(100, 50, Fill);
    // 28 bytes: the 20-byte end-of-file record and the last 8 bytes of the rectangle record before
    // it.
    return Data.left(Data.size() - 28);
}

QByteArray EmfWithOversizedFrame() {
    QByteArray Data = MakeEnhancedMetafile(100, 50, Fill);
    const quint32 Huge = qToLittleEndian(quint32(2000000));
    // Offset 32 is the right edge of the header's frame, which EMF gives in hundredths of a
    // millimetre.
    memcpy(Data.data() + 32, &Huge, 4);
    return Data;
}

QByteArray WmfWithOversizedBox() {
    QByteArray Data = MakeWindowsMetafile(100, 50, Fill);
    const quint16 Wide = qToLittleEndian(quint16(30000));
    // Offset 10 is the right edge of the placeable header's bounding box.
    memcpy(Data.data() + 10, &Wide, 2);
    // The placeable header's checksum is the XOR of its first ten 16-bit words, stored at offset
    // 20; it is recomputed so that the file fails on its size and not as damaged.
    quint16 Checksum = 0;
    for (int I = 0; I < 10; ++I) {
        Checksum ^= qFromLittleEndian<quint16>(Data.constData() + 2 * I);
    }
    Checksum = qToLittleEndian(Checksum);
    memcpy(Data.data() + 20, &Checksum, 2);
    return Data;
}

// Data with a 16- or 32-bit little-endian field at Pos replaced by Value.
QByteArray Patched(QByteArray Data, int Pos, quint32 Value, int Bytes = 4) {
    for (int I = 0; I < Bytes; ++I)
        Data[Pos + I] = char((Value >> (8 * I)) & 0xFF);
    return Data;
}

// An EMF with Record put before its end-of-file record.
QByteArray EmfWith(const QByteArray& Record) {
    QByteArray Data = MakeEnhancedMetafile(100, 50, Fill);
    // The end-of-file record is the last 20 bytes, so Record goes just before it; offset 48 is the
    // header's total byte count, rewritten to the new size.
    Data.insert(Data.size() - 20, Record);
    return Patched(Data, 48, quint32(Data.size()));
}

// A record of 32-bit fields.
QByteArray Record(std::initializer_list<quint32> Fields) {
    QByteArray Data;
    for (const quint32 Field : Fields)
        Data += Patched(QByteArray(4, '\0'), 0, Field);
    return Data;
}

QString Damaged(const QString& Path) {
    return QStringLiteral("Le fichier image %1 est endommagé ou illisible.").arg(Path);
}

} // namespace

class TestPicture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void loadsEveryFormat_data();
    void loadsEveryFormat();
    void refusesUnknownExtension_data();
    void refusesUnknownExtension();
    void refusesDamagedContent_data();
    void refusesDamagedContent();
    void refusesOversizedPicture_data();
    void refusesOversizedPicture();
    void refusesFolderAndMissingFile();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void failedLoadKeepsPreviousPicture();
    void emfBitmapIsDrawn();
    void loadsWithLittleMemory_data();
    void loadsWithLittleMemory();
    void embeddedVoucher();
    void embeddedVoucherIsItsSourcePicture();
    void resourceThatIsNotRawIsDecoded();
    void embeddedVoucherHasABoxUnderEveryField_data();
    void embeddedVoucherHasABoxUnderEveryField();
    void embeddedIcon();

private:
    QString WriteSample(const QString& Name, const QByteArray& Content);
    QString Message(const QString& FileName);

    // Held by pointer so that init can replace the folder for every data row;
    // refusesWhatIsNotARegularFile, for one, creates picture.png on each row, and mkfifo or bind
    // would fail if an earlier row had left that name behind.
    QScopedPointer<QTemporaryDir> FDir;
};

void TestPicture::initTestCase() {
    SetPictureHelperForTests(QStringLiteral(VORLEX_PICTURE_HELPER));
}

void TestPicture::init() {
    FDir.reset(new QTemporaryDir);
    QVERIFY(FDir->isValid());
}

QString TestPicture::WriteSample(const QString& Name, const QByteArray& Content) {
    const QString Path = FDir->filePath(Name);
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Content) != Content.size()) {
        qFatal("cannot write %s", qPrintable(Path));
    }
    return Path;
}

// The message of the load's failure, or an empty text when it loads.
QString TestPicture::Message(const QString& FileName) {
    // A fresh picture on each call, so a message never depends on what an earlier load left.
    TPicture Picture;
    try {
        Picture.LoadFromFile(FileName);
    } catch (const EInvalidGraphic& E) {
        return E.Message();
    }
    return QString();
}

void TestPicture::loadsEveryFormat_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // The largest difference allowed in each channel of the centre colour: 0 for lossless formats
    // and 24 for JPEG, whose compression shifts colours.
    QTest::addColumn<int>("tolerance");

    QTest::newRow("bmp") << "bmp"
                         << "picture.bmp" << QSize(40, 30) << 0;
    QTest::newRow("ico") << "ico"
                         << "picture.ico" << QSize(32, 32) << 0;
    QTest::newRow("png") << "png"
                         << "picture.png" << QSize(40, 30) << 0;
    // Both jpg rows write the same JPEG content; only the name differs, since the name's extension
    // chooses the reader.
    QTest::newRow("jpg") << "jpeg"
                         << "picture.jpg" << QSize(40, 30) << 24;
    QTest::newRow("jpeg") << "jpeg"
                          << "picture.jpeg" << QSize(40, 30) << 24;
    QTest::newRow("tif") << "tiff"
                         << "picture.tif" << QSize(40, 30) << 0;
    QTest::newRow("tiff") << "tiff"
                          << "picture.tiff" << QSize(40, 30) << 0;
    QTest::newRow("wmf") << "wmf"
                         << "picture.wmf" << QSize(100, 50) << 0;
    QTest::newRow("emf") << "emf"
                         << "picture.emf" << QSize(100, 50) << 0;
    QTest::newRow("emf, description after the base header")
        << "emf described"
        << "described.emf" << QSize(100, 50) << 0;
    QTest::newRow("progressive jpeg") << "jpeg progressive"
                                      << "progressive.jpg" << QSize(40, 30) << 24;
    QTest::newRow("jpeg with data after its end") << "jpeg trailing"
                                                  << "trailer.jpg" << QSize(40, 30) << 24;
    QTest::newRow("upper-case JPG") << "jpeg"
                                    << "PICTURE.JPG" << QSize(40, 30) << 24;
    QTest::newRow("mixed-case Tiff") << "tiff"
                                     << "picture.Tiff" << QSize(40, 30) << 0;
    QTest::newRow("upper-case WMF") << "wmf"
                                    << "PICTURE.WMF" << QSize(100, 50) << 0;
    QTest::newRow("two dots, .PNG") << "png"
                                    << "scan.2024.PNG" << QSize(40, 30) << 0;
    QTest::newRow("dot in folder") << "png"
                                   << "old.pictures/voucher.png" << QSize(40, 30) << 0;
}

void TestPicture::loadsEveryFormat() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, tolerance);
    // Creates the subfolder for "old.pictures/voucher.png"; for names with no folder, path() is
    // "." and the folder already exists.
    QVERIFY(QDir(FDir->path()).mkpath(QFileInfo(name).path()));
    const QString Path = WriteSample(name, SampleContent(kind, size));

    TPicture Picture;
    int Changes = 0;
    Picture.OnChange = [&Changes] { ++Changes; };
    Picture.LoadFromFile(Path);

    QCOMPARE(Picture.Width(), size.width());
    QCOMPARE(Picture.Height(), size.height());
    // A successful load calls OnChange exactly once.
    QCOMPARE(Changes, 1);
    const QColor Centre = Picture.Image().pixelColor(size.width() / 2, size.height() / 2);
    QVERIFY2(qAbs(Centre.red() - Fill.red()) <= tolerance &&
                 qAbs(Centre.green() - Fill.green()) <= tolerance &&
                 qAbs(Centre.blue() - Fill.blue()) <= tolerance && Centre.alpha() == 255,
             qPrintable(Centre.name(QColor::HexArgb)));
    if (kind == QLatin1String("emf")) {
        // The rectangle keeps its place inside the frame: paper, outline, fill.
        // (libwmf draws the extent of what the records draw, without margins.)
        const int Middle = size.height() / 2;
        // For a 100 x 50 sample, x = 5 must be white paper and x = 10 must be the dark outline.
        QCOMPARE(Picture.Image().pixelColor(size.width() / 20, Middle), QColor(Qt::white));
        QVERIFY(qGray(Picture.Image().pixel(size.width() / 10, Middle)) < 100);
    }
}

void TestPicture::refusesUnknownExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");

    // Each row holds a sound PNG, so only the name can cause the refusal.
    QTest::newRow("gif") << "anim.gif"
                         << "gif";
    // The message repeats the extension as the name writes it, "Gif", without changing its case.
    QTest::newRow("GIF as written") << "ANIM.Gif"
                                    << "Gif";
    QTest::newRow("txt") << "notes.txt"
                         << "txt";
    QTest::newRow("no dot") << "picture"
                            << "";
    // An empty extension is reported as "." followed by nothing.
    QTest::newRow("trailing dot") << "picture."
                                  << "";
    QTest::newRow("last dot wins") << "picture.png.bak"
                                   << "bak";
    QTest::newRow("dot only in folder") << "my.pictures/picture"
                                        << "";
}

void TestPicture::refusesUnknownExtension() {
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QVERIFY(QDir(FDir->path()).mkpath(QFileInfo(name).path()));
    const QString Path = WriteSample(name, Encode(SampleImage(8, 8), "png"));

    QCOMPARE(Message(Path),
             QStringLiteral("Extension de fichier image inconnue (.%1)").arg(extension));
}

void TestPicture::refusesDamagedContent_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    const QByteArray Jpeg = Encode(DetailedImage(), "jpeg");
    const QByteArray Bmp = Encode(SampleImage(64, 48), "bmp");
    const QByteArray Wmf = MakeWindowsMetafile(100, 50, Fill);
    QByteArray BadSignatureEmf = MakeEnhancedMetafile(100, 50, Fill);
    // Offset 40 is the start of the EMF header's signature field.
    BadSignatureEmf[40] = 'X';

    QTest::newRow("truncated jpeg") << "cut.jpg" << Jpeg.left(Jpeg.size() / 2);
    QTest::newRow("jpeg without its end marker") << "cut.jpg" << Jpeg.left(Jpeg.size() - 2);
    QTest::newRow("corrupt png") << "bad.png" << CorruptPng();
    QTest::newRow("png chunk longer than the file") << "text.png" << PngWithForgedTextLength();
    QTest::newRow("truncated png") << "cut.png" << Encode(SampleImage(64, 48), "png").left(60);
    QTest::newRow("truncated bmp") << "cut.bmp" << Bmp.left(Bmp.size() - 100);
    QTest::newRow("empty png") << "empty.png" << QByteArray();
    QTest::newRow("png content named jpg") << "photo.jpg" << Encode(SampleImage(8, 8), "png");
    QTest::newRow("text named tif") << "scan.tif" << QByteArray("not a picture");
    QTest::newRow("text named ico") << "icon.ico" << QByteArray("not a picture");
    QTest::newRow("text named wmf") << "drawing.wmf" << QByteArray("not a metafile at all");
    QTest::newRow("truncated wmf") << "cut.wmf" << Wmf.left(Wmf.size() - 8);
    QTest::newRow("truncated emf") << "cut.emf" << TruncatedEmf();
    QTest::newRow("emf signature wrong") << "bad.emf" << BadSignatureEmf;

    // Forged headers and records: each points outside the content.
    const QByteArray Emf = MakeEnhancedMetafile(100, 50, Fill);
    // The 22-byte placeable header comes first and is followed by the 18-byte standard header, so
    // the first record starts at 40.
    const int WmfHeader = 22; // after the placeable header
    const int FirstWmfRecord = WmfHeader + 18;
    // Offset 64 is offDescription, here set to the file's size.
    QTest::newRow("emf empty description at the end of the file")
        << "desc.emf" << Patched(Emf, 64, quint32(Emf.size()));
    // Offset 4 is the header's own size, set 4 bytes past the end of the file.
    QTest::newRow("emf header larger than the file")
        << "header.emf" << Patched(Emf, 4, quint32(Emf.size() + 4));
    // Offset 108 + 4 is the size field of the record starting at 108; 26 is not a multiple of 4.
    QTest::newRow("emf record size not in whole words")
        << "record.emf" << Patched(Emf, 108 + 4, 26);
    QTest::newRow("emf record past the end")
        << "record.emf" << Patched(Emf, 108 + 4, quint32(Emf.size()));
    QTest::newRow("emf brush bitmap outside its record")
        << "brush.emf" << EmfWith(Record({93, 32, 1, 0, 32, 40, 72, 8})); // EMR_CREATEMONOBRUSH
    // Nine fields make 36 bytes: type, size, a 16-byte bounds box, a point count and one point,
    // while the count claims 1000 points.
    QTest::newRow("emf polyline with more points than its record")
        << "line.emf" << EmfWith(Record({4, 36, 0, 0, 10, 10, 1000, 5, 5})); // EMR_POLYLINE
    // WmfHeader + 12 is the standard header's largest-record field, counted in 16-bit words.
    QTest::newRow("wmf largest record beyond the file")
        << "max.wmf" << Patched(Wmf, WmfHeader + 12, 0x7FFFFFFF);
    // 3 words is less than the records the file holds.
    QTest::newRow("wmf record larger than the largest record")
        << "max.wmf" << Patched(Wmf, WmfHeader + 12, 3);
    // WMF record sizes are in 16-bit words, so the file's byte count as a word count points about
    // twice the file's length ahead.
    QTest::newRow("wmf record past the end")
        << "record.wmf" << Patched(Wmf, FirstWmfRecord, quint32(Wmf.size()));
    // Only the 2-byte right edge of the bounding box is set to 0.
    QTest::newRow("wmf placeable frame empty") << "frame.wmf" << Patched(Wmf, 10, 0, 2);
}

void TestPicture::refusesDamagedContent() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString Path = WriteSample(name, content);

    QCOMPARE(Message(Path), Damaged(Path));
}

void TestPicture::refusesOversizedPicture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QSize>("claimed");

    QTest::newRow("png header 60000 x 60000")
        << "huge.png" << PngHeaderOnly(60000, 60000) << QSize(60000, 60000);
    // Neither side is above 20001, but 8000 x 6000 is 48,000,000 pixels, so only a limit on the
    // pixel count can refuse it.
    QTest::newRow("png over the pixel count")
        << "big.png" << PngHeaderOnly(8000, 6000) << QSize(8000, 6000);
    // 20001 x 10 is only 200,010 pixels, so only a limit on a side can refuse it.
    QTest::newRow("png over the side")
        << "wide.png" << PngHeaderOnly(20001, 10) << QSize(20001, 10);
    // The frame's right edge, 2000000, is expected to come out 75591 pixels wide.
    QTest::newRow("emf frame") << "huge.emf" << EmfWithOversizedFrame() << QSize(75591, 50);
    QTest::newRow("wmf box") << "huge.wmf" << WmfWithOversizedBox() << QSize(30000, 50);
}

void TestPicture::refusesOversizedPicture() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QSize, claimed);
    const QString Path = WriteSample(name, content);

    QCOMPARE(Message(Path), QStringLiteral("L'image %1 est trop grande (%2 x %3 pixels).")
                                .arg(Path)
                                .arg(claimed.width())
                                .arg(claimed.height()));
}

void TestPicture::refusesFolderAndMissingFile() {
    // A folder whose name ends in .png, so the extension check alone cannot refuse it.
    const QString Folder = FDir->filePath(QStringLiteral("pictures.png"));
    QVERIFY(QDir().mkpath(Folder));
    QCOMPARE(Message(Folder),
             QStringLiteral("Impossible de lire l'image %1 : c'est un dossier, pas un fichier.")
                 .arg(Folder));

    const QString Missing = FDir->filePath(QStringLiteral("missing.png"));
    QCOMPARE(
        Message(Missing),
        QStringLiteral("Impossible de lire l'image %1 : le fichier n'existe pas.").arg(Missing));
}

void TestPicture::refusesWhatIsNotARegularFile_data() {
    QTest::addColumn<QString>("Kind");
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("device") << "device";
    QTest::newRow("socket") << "socket";
}

// Refused at once: reading a pipe with no writer would wait for ever.
void TestPicture::refusesWhatIsNotARegularFile() {
    QFETCH(QString, Kind);
    const QString Path = FDir->filePath(QStringLiteral("picture.png"));
    const QByteArray Native = QFile::encodeName(Path);
    if (Kind == QLatin1String("pipe")) {
        QCOMPARE(mkfifo(Native.constData(), 0600), 0);
    } else if (Kind == QLatin1String("device")) {
        // A symbolic link to a device: the test requires the check to follow the link and refuse
        // what it points to.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), Path));
    } else {
        const int Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(Socket >= 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        // Address is zeroed and the path must be shorter than sun_path, so the byte left over ends
        // the path with a NUL.
        QVERIFY(size_t(Native.size()) < sizeof(Address.sun_path));
        std::memcpy(Address.sun_path, Native.constData(), size_t(Native.size()));
        QCOMPARE(::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
        ::close(Socket);
    }
    QCOMPARE(Message(Path),
             QStringLiteral("Impossible de lire l'image %1 : ce n'est pas un fichier ordinaire.")
                 .arg(Path));
}

void TestPicture::failedLoadKeepsPreviousPicture() {
    TPicture Picture;
    int Changes = 0;
    Picture.OnChange = [&Changes] { ++Changes; };
    Picture.LoadFromFile(WriteSample(QStringLiteral("good.png"), SampleContent("png", {40, 30})));
    const QImage Before = Picture.Image();
    const QByteArray Jpeg = Encode(DetailedImage(), "jpeg");

    // One failure of each kind: unknown extension, damaged JPEG, oversized PNG, damaged EMF,
    // missing file and a folder.
    const QStringList Failing = {
        WriteSample(QStringLiteral("anim.gif"), QByteArray("GIF89a")),
        WriteSample(QStringLiteral("cut.jpg"), Jpeg.left(Jpeg.size() / 2)),
        WriteSample(QStringLiteral("huge.png"), PngHeaderOnly(60000, 60000)),
        WriteSample(QStringLiteral("cut.emf"), TruncatedEmf()),
        FDir->filePath(QStringLiteral("missing.bmp")),
        FDir->path(),
    };
    for (const QString& Path : Failing) {
        QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, Picture.LoadFromFile(Path));
        QCOMPARE(Picture.Image(), Before);
    }
    // No failure calls OnChange; the single call comes from the first load.
    QCOMPARE(Changes, 1);
}

// The record checks let a sound bitmap through: EMR_STRETCHDIBITS of a
// 2 x 2, 8-bit picture with a two-colour table, over the whole picture.
void TestPicture::emfBitmapIsDrawn() {
    const QColor Green(0, 160, 0);
    // A 40-byte bitmap header: 2 x 2, one plane and 8 bits per pixel packed into one field, two
    // colours used.
    QByteArray Bitmap = Record({40, 2, 2, 0x00080001, 0, 0, 3780, 3780, 2, 0});
    // Colour table entries are stored as blue, green and red from the lowest byte, so index 0 is
    // green and index 1 is white.
    Bitmap += Record({quint32(Green.blue() | Green.green() << 8 | Green.red() << 16), 0xFFFFFF});
    // Each row of two 8-bit indices is padded to 4 bytes; every index is 0, so every pixel is
    // green.
    Bitmap += Record({0, 0}); // two rows of two indices, padded
    // The record's fixed part is 80 bytes, so the bitmap header starts at 80, its 40 + 8 bytes of
    // colour table end at 128 where the 8 pixel bytes begin, and the destination is 100 x 50 at 0,
    // 0, covering the whole sample.
    const QByteArray Dibits = Record({81,  quint32(80 + Bitmap.size()),
                                      0,   0,
                                      99,  49,
                                      0,   0,
                                      0,   0,
                                      2,   2,
                                      80,  48,
                                      128, 8,
                                      0,   0x00CC0020,
                                      100, 50}) +
                              Bitmap;
    const QString Path = WriteSample(QStringLiteral("bitmap.emf"), EmfWith(Dibits));
    TPicture Picture;
    Picture.LoadFromFile(Path);
    // (50, 25) is the centre of the 100 x 50 picture, so it must show the bitmap's green.
    QCOMPARE(Picture.Image().pixelColor(50, 25), Green);
}

void TestPicture::loadsWithLittleMemory_data() {
    QTest::addColumn<QByteArray>("Content");
    QTest::addColumn<bool>("Loads");
    QTest::addColumn<int>("AddressSpaceMB");
    // Nothing is reserved from the file-size limit: a small picture loads
    // with little address space to spare.
    QTest::newRow("small png, little address space")
        << SampleContent("png", {64, 48}) << true << 64;
    // Nothing is allocated from what a chunk claims.
    QTest::newRow("png chunk claiming 2 GB") << PngWithForgedTextLength() << false << 0;
}

// The load runs in a child process, with AddressSpaceMB more address space
// than it already uses when not 0; it may not grow its resident memory by
// more than 64 MB.
void TestPicture::loadsWithLittleMemory() {
    QFETCH(QByteArray, Content);
    QFETCH(bool, Loads);
    QFETCH(int, AddressSpaceMB);
    const QString Path = WriteSample(QStringLiteral("picture.png"), Content);
    const pid_t Child = fork();
    QVERIFY(Child >= 0);
    if (Child == 0) {
        // ru_maxrss is the child's resident peak, counted in kB on Linux.
        const auto PeakKB = [] {
            rusage Usage{};
            getrusage(RUSAGE_SELF, &Usage);
            return Usage.ru_maxrss;
        };
        unsigned long long Pages = 0;
        FILE* Statm = std::fopen("/proc/self/statm", "r");
        // The first field of statm is the current virtual size in pages, which is multiplied by
        // the page size to give bytes.
        if (Statm == nullptr || std::fscanf(Statm, "%llu", &Pages) != 1)
            _exit(3);
        const rlim_t Bytes =
            rlim_t(Pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(AddressSpaceMB) << 20);
        const rlimit Limit{Bytes, Bytes};
        if (AddressSpaceMB != 0 && setrlimit(RLIMIT_AS, &Limit) != 0)
            _exit(3);
        const long Before = PeakKB();
        bool Loaded = false;
        try {
            TPicture Picture;
            Picture.LoadFromFile(Path);
            Loaded = true;
        } catch (const EInvalidGraphic&) {
        } catch (...) {
            // _exit ends the child without the parent's Qt and test teardown, and its status is
            // the only result sent back.
            _exit(1);
        }
        _exit(Loaded != Loads ? 2 : PeakKB() - Before > 64 * 1024 ? 4 : 0);
    }
    int Status = 0;
    QCOMPARE(waitpid(Child, &Status, 0), Child);
    QVERIFY(WIFEXITED(Status));
    // Anything but a normal exit with 0, a crash included, fails the row.
    QCOMPARE(WEXITSTATUS(Status), 0);
}

void TestPicture::embeddedVoucher() {
    TPicture Picture;
    int Changes = 0;
    Picture.OnChange = [&Changes] { ++Changes; };
    Picture.LoadFromResource(QStringLiteral(":/voucher.raw"));
    QCOMPARE(Changes, 1);
    QCOMPARE(Picture.Width(), 783);
    QCOMPARE(Picture.Height(), 1108);
    QCOMPARE(Picture.Image().format(), QImage::Format_RGB32);
    QVERIFY(!Picture.Image().hasAlphaChannel());
    // 3780 dots per metre must come through from the resource.
    QCOMPARE(Picture.Image().dotsPerMeterX(), 3780);
    QCOMPARE(Picture.Image().dotsPerMeterY(), 3780);
    // Shown from the program's own memory: stored uncompressed, not copied.
    const QResource Stored(QStringLiteral(":/voucher.raw"));
    QCOMPARE(Stored.compressionAlgorithm(), QResource::NoCompression);
    // The pixels start RawPictureHeaderSize bytes into the resource's own data, so the image reads
    // that memory in place and holds no copy.
    QCOMPARE(Picture.Image().constBits(), Stored.data() + RawPictureHeaderSize);
}

// The build stores resources/voucher.png as it is, pixel for pixel.
void TestPicture::embeddedVoucherIsItsSourcePicture() {
    const QImage Source(QStringLiteral(VORLEX_SOURCE_DIR "/resources/voucher.png"));
    QVERIFY(!Source.isNull());
    TPicture Picture;
    Picture.LoadFromResource(QStringLiteral(":/voucher.raw"));
    // The source file is converted to RGB32 first, because the resource image has that format and
    // QImage comparison also checks formats.
    QCOMPARE(Picture.Image(), Source.convertToFormat(QImage::Format_RGB32));
}

void TestPicture::resourceThatIsNotRawIsDecoded() {
    TPicture Picture;
    Picture.LoadFromResource(QStringLiteral(":/vorlex-32.png"));
    QCOMPARE(Picture.Image().size(), QSize(32, 32));
    QVERIFY(Picture.Image().hasAlphaChannel());
    // A missing resource throws and leaves the 32 x 32 picture loaded before it in place.
    QVERIFY_THROWS_EXCEPTION(EInvalidGraphic,
                             Picture.LoadFromResource(QStringLiteral(":/missing.png")));
    QCOMPARE(Picture.Image().size(), QSize(32, 32));
}

// Each field of the main window lies on a box: a frame darker than the
// paper around a light inside.
void TestPicture::embeddedVoucherHasABoxUnderEveryField_data() {
    QTest::addColumn<QRect>("field");
    // For this row the corners are (162, 437), (464, 437), (162, 458) and (464, 458), since
    // QRect's right and bottom are x + w - 1 and y + h - 1.
    QTest::newRow("edit_matricule") << QRect(162, 437, 303, 22);
    QTest::newRow("edit_patient") << QRect(226, 460, 415, 22);
    QTest::newRow("edit_DDN") << QRect(235, 486, 158, 22);
    QTest::newRow("Edit_code") << QRect(122, 508, 175, 22);
    QTest::newRow("Edit_spe") << QRect(21, 582, 157, 22);
    QTest::newRow("Edit_date") << QRect(21, 643, 157, 22);
    QTest::newRow("edit_med") << QRect(184, 582, 209, 83);
    QTest::newRow("Edit_mAT2") << QRect(162, 789, 255, 22);
    QTest::newRow("Edit_PATIENT2") << QRect(242, 824, 399, 22);
    QTest::newRow("Edit_DDN2") << QRect(242, 852, 151, 22);
    QTest::newRow("Edit_CODE2") << QRect(130, 868, 106, 22);
    QTest::newRow("Edit_DATE2") << QRect(34, 1002, 120, 22);
    QTest::newRow("edit_med2") << QRect(184, 946, 209, 78);
}

void TestPicture::embeddedVoucherHasABoxUnderEveryField() {
    QFETCH(QRect, field);
    TPicture Picture;
    Picture.LoadFromResource(QStringLiteral(":/voucher.raw"));
    const QImage& Image = Picture.Image();
    const QList<QPoint> Corners = {field.topLeft(), field.topRight(), field.bottomLeft(),
                                   field.bottomRight()};
    for (const QPoint& Corner : Corners) {
        // Each corner must be darker than 225 in grey, which is the frame.
        QVERIFY2(qGray(Image.pixel(Corner)) < 225,
                 qPrintable(QStringLiteral("corner %1,%2").arg(Corner.x()).arg(Corner.y())));
    }
    // The centre, (313, 447) in the first row, must be lighter than 235, the inside of the box.
    QVERIFY(qGray(Image.pixel(field.center())) > 235);
    // One pixel up and left of the top-left corner lies outside the frame and must be paper,
    // lighter than 200.
    QVERIFY(qGray(Image.pixel(field.topLeft() - QPoint(1, 1))) > 200);
}

void TestPicture::embeddedIcon() {
    QImageReader Reader(QStringLiteral(":/vorlex.ico"));
    QCOMPARE(Reader.imageCount(), 2);
    QList<int> Sides;
    for (int I = 0; I < Reader.imageCount(); ++I) {
        QVERIFY(Reader.jumpToImage(I));
        const QImage Image = Reader.read();
        QCOMPARE(Image.width(), Image.height());
        QVERIFY(Image.hasAlphaChannel());
        // The top-left pixel must be fully transparent in both sizes.
        QCOMPARE(Image.pixelColor(0, 0).alpha(), 0);
        Sides.append(Image.width());
    }
    // Sorted so that the order of the images in the file does not matter.
    std::sort(Sides.begin(), Sides.end());
    QCOMPARE(Sides, QList<int>({16, 32}));
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
