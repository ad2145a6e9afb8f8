// The program's reading of the helper's answer: any answer gives a picture
// of exactly the pixels that follow a sound header, or EInvalidGraphic.

#include "FuzzCheck.h"
#include "core/Exceptions.h"
#include "pictures/PictureAnswer.h"
#include "pictures/PictureAnswerReader.h"
#include "pictures/PictureFile.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    try {
        // The reader pulls bytes through this callback; an EInvalidGraphic it throws is an
        // accepted refusal, while any other exception escapes the handler and ends the run.
        const QImage Image = ReadPictureAnswer(QStringLiteral("fuzz"), qint64(Size),
                                               [Data, Size](qint64 Pos, char* Out, qint64 Bytes) {
                                                   // Every request must lie inside the fuzz input, so a
                                                   // negative position or one that runs past Size
                                                   // aborts as a finding rather than copying from
                                                   // outside Data.
                                                   FUZZ_CHECK(Pos >= 0 && Bytes >= 0 &&
                                                              quint64(Pos + Bytes) <= Size);
                                                   std::memcpy(Out, Data + Pos, size_t(Bytes));
                                                   return true;
                                               });
        FUZZ_CHECK(!Image.isNull() && Image.width() <= MaxPictureSide &&
                   Image.height() <= MaxPictureSide);
        // The accepted picture must account for the whole answer: header plus pixel bytes equal
        // Size, with no byte left over or missing.
        FUZZ_CHECK(qint64(PictureAnswerHeaderBytes) + Image.sizeInBytes() == qint64(Size));
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
