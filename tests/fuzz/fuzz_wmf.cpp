// Windows metafiles: the structural checks, then, for content they let
// through, libwmf's drawing as the helper process does it (on a small
// picture, so that runs stay fast) and the reading of its PNG.

#include "Exceptions.h"
#include "FuzzApplication.h"
#include "FuzzCheck.h"
#include "MetafileDecoder.h"
#include "MetafileStructure.h"
#include "RasterReader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray Content(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const std::optional<QSize> Natural = CheckWindowsMetafile(Content);
    if (!Natural)
        return 0;
    FUZZ_CHECK(Natural->width() >= 0 && Natural->height() >= 0);
    uint32_t Width = uint32_t(qMin(Natural->width(), 96));
    uint32_t Height = uint32_t(qMin(Natural->height(), 96));
    std::string Png;
    const TDecodeStatus Status = DrawWindowsMetafile(std::string(Content.constData(), Size), Width,
                                                     Height, TPictureLimits{256, 65536}, Png);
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
