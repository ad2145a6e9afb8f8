// The raw picture check: any content gives a null picture or one whose
// pixels lie wholly inside the content.

#include "FuzzCheck.h"
#include "pictures/RawPicture.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // Aligned copy, as a resource is.
    std::vector<quint32> Aligned((Size + 3) / 4);
    if (Size > 0)
        std::memcpy(Aligned.data(), Data, Size);
    const auto* Bytes = reinterpret_cast<const uchar*>(Aligned.data());
    const QImage Image = RawPictureImage(Bytes, qsizetype(Size));
    if (!Image.isNull()) {
        FUZZ_CHECK(RawPictureHeaderSize + Image.sizeInBytes() == qsizetype(Size));
        volatile quint32 Last = Image.pixel(Image.width() - 1, Image.height() - 1);
        (void)Last;
    }
    return 0;
}
