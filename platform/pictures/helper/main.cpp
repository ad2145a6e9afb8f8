// vorlex-picture: decodes one picture file read from standard input and
// writes the answer described in pictures/PictureAnswer.h to standard
// output, for the program, which runs it with limits on memory, processor
// time, wall time and output.
//   vorlex-picture FORMAT MAXSIDE MAXPIXELS
// FORMAT: bmp, ico, png, jpeg, tiff, wmf or emf. Exit status 0 with an
// answer written, 1 on wrong use or when the answer cannot be written.

#include "PictureAnswerWriter.h"
#include "PictureDecoder.h"
#include "ShutIn.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

namespace {

bool Number(const char* Text, uint64_t Max, uint64_t& Value) {
    char* End = nullptr;
    const unsigned long long Read = std::strtoull(Text, &End, 10);
    if (End == Text || *End != '\0' || Read > Max)
        return false;
    Value = Read;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    uint64_t MaxSide = 0;
    uint64_t MaxPixels = 0;
    if (argc != 4 || !Number(argv[2], INT32_MAX, MaxSide) ||
        !Number(argv[3], UINT64_MAX, MaxPixels)) {
        std::fputs("usage: vorlex-picture FORMAT MAXSIDE MAXPIXELS\n", stderr);
        return 1;
    }
    const std::string Format = argv[1];
    std::ios::sync_with_stdio(false);
    const std::string Data{std::istreambuf_iterator<char>(std::cin),
                           std::istreambuf_iterator<char>()};
    if (Format == "emf" && !PrepareEnhancedMetafiles())
        return 1;

    // From here on, nothing but the decoders runs, on the content read above,
    // and a decoder that a crafted file takes over can reach nothing else.
    switch (ShutInForDecoding()) {
    case TShutIn::Full:
        break;
    case TShutIn::LimitsOnly:
        std::fputs("vorlex-picture: no Landlock in this kernel, any file stays readable to the "
                   "decoders\n",
                   stderr);
        break;
    case TShutIn::Failed:
        std::fputs("vorlex-picture: cannot shut itself in, decodes nothing\n", stderr);
        return 1;
    }
    const TDecodedPicture Picture =
        DecodePicture(Format, Data, TPictureLimits{uint32_t(MaxSide), MaxPixels});
    return WritePictureAnswer(Picture, stdout) ? 0 : 1;
}
