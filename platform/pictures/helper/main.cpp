// vorlex-metafile: draws one metafile read from standard input and writes
// the result to standard output, for the program, which runs it with limits
// on memory, processor time and output.
//   vorlex-metafile wmf WIDTH HEIGHT MAXSIDE MAXPIXELS   -> PNG
//   vorlex-metafile emf WIDTH HEIGHT                      -> SVG
// Exit status: 0 drawn, 2 damaged content, 3 too large (the size drawn,
// "WIDTH HEIGHT", on standard output), 1 wrong use.

#include "MetafileDecoder.h"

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
    if (End == Text || *End != '\0' || Read > Max) {
        return false;
    }
    Value = Read;
    return true;
}

int Finish(TDecodeStatus Status, const std::string& Out) {
    if (Status == TDecodeStatus::Damaged) {
        return 2;
    }
    std::fwrite(Out.data(), 1, Out.size(), stdout);
    if (std::fflush(stdout) != 0) {
        return 2;
    }
    return Status == TDecodeStatus::TooLarge ? 3 : 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool Wmf = argc == 6 && std::strcmp(argv[1], "wmf") == 0;
    const bool Emf = argc == 4 && std::strcmp(argv[1], "emf") == 0;
    uint64_t Width = 0;
    uint64_t Height = 0;
    uint64_t MaxSide = 0;
    uint64_t MaxPixels = 0;
    if ((!Wmf && !Emf) || !Number(argv[2], UINT32_MAX, Width) ||
        !Number(argv[3], UINT32_MAX, Height) ||
        (Wmf &&
         (!Number(argv[4], UINT32_MAX, MaxSide) || !Number(argv[5], UINT64_MAX, MaxPixels)))) {
        std::fputs("usage: vorlex-metafile wmf WIDTH HEIGHT MAXSIDE MAXPIXELS | emf WIDTH HEIGHT\n",
                   stderr);
        return 1;
    }
    std::ios::sync_with_stdio(false);
    const std::string Data{std::istreambuf_iterator<char>(std::cin),
                           std::istreambuf_iterator<char>()};
    std::string Out;
    if (Emf) {
        return Finish(ConvertEnhancedMetafile(Data, uint32_t(Width), uint32_t(Height), Out), Out);
    }
    uint32_t W = uint32_t(Width);
    uint32_t H = uint32_t(Height);
    const TDecodeStatus Status =
        DrawWindowsMetafile(Data, W, H, TPictureLimits{uint32_t(MaxSide), MaxPixels}, Out);
    if (Status == TDecodeStatus::TooLarge) {
        Out = std::to_string(W) + ' ' + std::to_string(H);
    }
    return Finish(Status, Out);
}
