#include "PictureDecoder.h"

#include <QImageReader>
#include <cstring>

namespace {

// The file's content, which notes how a reader asked for it. Qt 6.4
// decodes a truncated JPEG or BMP without an error, filling in what is
// missing: its JPEG reader then asks for more once it has had every byte,
// its BMP reader asks for a row of pixels longer than what is left. (Not a
// QBuffer, which the JPEG reader would read without asking.)
class TWatchedContent : public QIODevice {
public:
    explicit TWatchedContent(const std::string& Data) : FData(Data) {}

    bool isSequential() const override { return false; }
    qint64 size() const override { return qint64(FData.size()); }
    bool AskedAtEnd() const { return FAskedAtEnd; }
    bool AskedPastEnd() const { return FAskedPastEnd; }

protected:
    qint64 readData(char* Out, qint64 MaxBytes) override {
        const qint64 Left = qMax<qint64>(0, size() - pos());
        FAskedAtEnd = FAskedAtEnd || (MaxBytes > 0 && Left == 0);
        FAskedPastEnd = FAskedPastEnd || MaxBytes > Left;
        const qint64 Bytes = qMin(MaxBytes, Left);
        if (Bytes > 0)
            std::memcpy(Out, FData.data() + pos(), size_t(Bytes));
        return Bytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const std::string& FData;
    bool FAskedAtEnd = false;
    bool FAskedPastEnd = false;
};

bool ReadWhole(const TWatchedContent& Content, const char* Format) {
    if (std::strcmp(Format, "jpeg") == 0)
        return !Content.AskedAtEnd();
    if (std::strcmp(Format, "bmp") == 0)
        return !Content.AskedPastEnd();
    return true;
}

} // namespace

TDecodedPicture DecodeRasterPicture(const std::string& Data, const char* Format,
                                    const TPictureLimits& Limits) {
    TWatchedContent Content(Data);
    // Unbuffered, so that the reader's own requests reach readData.
    Content.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader Reader(&Content, Format);
    Reader.setAutoDetectImageFormat(false);
    // Enough for the largest picture allowed at 64 bits per pixel, so that
    // only the limits below decide what is too large.
    Reader.setAllocationLimit(
        int(qMin<uint64_t>(Limits.MaxPixels * 8 / (1024 * 1024) + 1, 1 << 30)));
    const QSize Declared = Reader.size();
    if (Declared.isValid() && !WithinLimits(Declared, Limits))
        return TooLargePicture(Declared);
    QImage Image;
    if (!Reader.read(&Image) || Image.isNull() || !ReadWhole(Content, Format))
        return DamagedPicture();
    if (!WithinLimits(Image.size(), Limits))
        return TooLargePicture(Image.size());
    return DrawnPicture(std::move(Image));
}
