// Enhanced metafiles: the structural checks, then, for content they let
// through, libemf2svg's conversion as the helper process does it and the
// drawing of its SVG (on a small picture, so that runs stay fast).

#include "Exceptions.h"
#include "FuzzApplication.h"
#include "FuzzCheck.h"
#include "MetafileDecoder.h"
#include "MetafileStructure.h"
#include "SvgRaster.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray Content(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const std::optional<QSize> Natural = CheckEnhancedMetafile(Content);
    if (!Natural || Natural->isEmpty())
        return 0;
    const QSize Small(qMin(Natural->width(), 96), qMin(Natural->height(), 96));
    std::string Svg;
    if (ConvertEnhancedMetafile(std::string(Content.constData(), Size), uint32_t(Small.width()),
                                uint32_t(Small.height()), Svg) != TDecodeStatus::Drawn)
        return 0;
    try {
        const QImage Image = RenderSvgPicture(QStringLiteral("fuzz"),
                                              QByteArray(Svg.data(), qsizetype(Svg.size())), Small);
        FUZZ_CHECK(Image.size() == Small);
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
