// One raster format's checks and decoding (FUZZ_FORMAT: bmp, ico, png, jpeg,
// tiff): any content gives a picture within the limits or EInvalidGraphic.

#include "FuzzApplication.h"
#include "FuzzCheck.h"
#include "core/Exceptions.h"
#include "pictures/PictureFile.h"
#include "pictures/RasterReader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray Content(reinterpret_cast<const char*>(Data), qsizetype(Size));
    try {
        const QImage Image = ReadRasterPicture(QStringLiteral("fuzz"), Content, FUZZ_FORMAT);
        FUZZ_CHECK(!Image.isNull());
        FUZZ_CHECK(Image.width() <= MaxPictureSide && Image.height() <= MaxPictureSide);
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
