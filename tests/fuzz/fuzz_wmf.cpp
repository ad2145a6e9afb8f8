// Windows metafiles: the structural checks, then, for content they let
// through, libwmf's drawing as the helper process does it (on a small
// picture, so that runs stay fast) and the reading of its PNG. Built with
// FUZZ_RECORDS, the input is the records alone, put between a sound header
// and an end-of-file record, so that libwmf sees far more of them.

#include "FuzzApplication.h"
#include "FuzzCheck.h"
#include "MetafileDecoder.h"
#include "core/Exceptions.h"
#include "pictures/MetafileStructure.h"
#include "pictures/RasterReader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartFuzzApplication(argc, argv);
    return 0;
}

namespace {

#ifdef FUZZ_RECORDS
QByteArray Wrapped(const QByteArray& Records) {
    QByteArray Body = Records;
    if (Body.size() % 2 != 0)
        Body.append('\0');
    Body.append(QByteArray("\x03\0\0\0\0\0", 6)); // META_EOF
    const quint32 Words = quint32(Body.size() / 2);
    QByteArray File("\xD7\xCD\xC6\x9A\0\0\0\0\0\0\x40\0\x30\0\x60\0\0\0\0\0\0\0", 22);
    const quint16 Header[9] = {1,
                               9,
                               0x300,
                               quint16((Words + 9) & 0xFFFF),
                               quint16((Words + 9) >> 16),
                               8,
                               quint16(Words & 0xFFFF),
                               quint16(Words >> 16),
                               0};
    for (const quint16 Word : Header)
        File.append(char(Word & 0xFF)).append(char(Word >> 8));
    return File + Body;
}
#else
QByteArray Wrapped(const QByteArray& Content) {
    return Content;
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray Content =
        Wrapped(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    const std::optional<QSize> Natural = CheckWindowsMetafile(Content);
    if (!Natural)
        return 0;
    FUZZ_CHECK(Natural->width() >= 0 && Natural->height() >= 0);
    uint32_t Width = uint32_t(qMin(Natural->width(), 96));
    uint32_t Height = uint32_t(qMin(Natural->height(), 96));
    std::string Png;
    const TDecodeStatus Status =
        DrawWindowsMetafile(Content.toStdString(), Width, Height, TPictureLimits{256, 65536}, Png);
    if (Status != TDecodeStatus::Drawn)
        return 0;
    try {
        const QImage Image = ReadRasterPicture(
            QStringLiteral("fuzz"), QByteArray(Png.data(), qsizetype(Png.size())), "png");
        FUZZ_CHECK(Image.size() == QSize(int(Width), int(Height)));
    } catch (const EInvalidGraphic&) {
        FUZZ_CHECK(!"libwmf's PNG does not read back");
    }
    return 0;
}
