// Enhanced metafiles: the structural checks, then, for content they let
// through, libemf2svg's conversion as the helper process does it and the
// drawing of its SVG (on a small picture, so that runs stay fast). Built
// with FUZZ_RECORDS, the input is the records alone, put between a sound
// header and an end-of-file record, so that libemf2svg sees far more of them.

#include "FuzzApplication.h"
#include "FuzzCheck.h"
#include "MetafileDecoder.h"
#include "core/Exceptions.h"
#include "pictures/MetafileStructure.h"
#include "pictures/SvgRaster.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartFuzzApplication(argc, argv);
    return 0;
}

namespace {

#ifdef FUZZ_RECORDS
void PutU32(QByteArray& Data, qsizetype Pos, quint32 Value) {
    for (int I = 0; I < 4; ++I)
        Data[Pos + I] = char((Value >> (8 * I)) & 0xFF);
}

QByteArray Wrapped(const QByteArray& Records) {
    QByteArray File(108, '\0');
    const quint32 Fields[][2] = {{0, 1},     {4, 108},      {16, 63},         {20, 47},
                                 {32, 1693}, {36, 1270},    {40, 0x464D4520}, {44, 0x10000},
                                 {56, 16},   {72, 1920},    {76, 1080},       {80, 508},
                                 {84, 286},  {100, 508000}, {104, 286000}};
    for (const auto& Field : Fields)
        PutU32(File, Field[0], Field[1]);
    File += Records;
    File.append((4 - File.size() % 4) % 4, '\0');
    const qsizetype Eof = File.size();
    File.append(20, '\0');
    PutU32(File, Eof, 14);
    PutU32(File, Eof + 4, 20);
    PutU32(File, Eof + 16, 20);
    PutU32(File, 48, quint32(File.size()));
    return File;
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
    const std::optional<QSize> Natural = CheckEnhancedMetafile(Content);
    if (!Natural || Natural->isEmpty())
        return 0;
    const QSize Small(qMin(Natural->width(), 96), qMin(Natural->height(), 96));
    std::string Svg;
    if (ConvertEnhancedMetafile(Content.toStdString(), uint32_t(Small.width()),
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
