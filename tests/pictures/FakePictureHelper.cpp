// Stands in for vorlex-picture in tests: its standard input names what it
// does, to show how the program copes with a helper that misbehaves.
//   limits   writes its address-space, processor-time and file-size limits
//            on its error output, then fails
//   crash    aborts
//   spin     burns processor time without end
//   sleep    waits without end
//   flood    writes output without end
//   large    answers "too large" with a size
//   damaged  answers "damaged"
//   picture  answers a sound 2 x 1 picture
//   short    answers a 2 x 1 picture with a pixel missing
//   long     answers a 2 x 1 picture with a pixel too many
//   descriptors  writes the numbers of its open descriptors on its error
//            output, then fails
//   environment  writes the names of its environment variables there,
//            then fails
//   escapes  writes terminal escapes and a direction override there, then
//            fails

#include "pictures/PictureAnswer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

extern char** environ;

namespace {

int Answer(TPictureVerdict Verdict, uint32_t Width, uint32_t Height, size_t Pixels) {
    TPictureAnswerHeader Header;
    Header.Verdict = Verdict;
    Header.Width = Width;
    Header.Height = Height;
    std::fwrite(&Header, sizeof(Header), 1, stdout);
    const uint32_t Red = 0xFFFF0000;
    for (size_t I = 0; I < Pixels; ++I)
        std::fwrite(&Red, sizeof(Red), 1, stdout);
    return 0;
}

// Its descriptors but the one that lists them, in order.
void ListDescriptors() {
    DIR* const Folder = opendir("/proc/self/fd");
    if (Folder == nullptr)
        return;
    std::string Seen;
    for (int Fd = 0; Fd < 1024; ++Fd) {
        const std::string Name = "/proc/self/fd/" + std::to_string(Fd);
        if (Fd != dirfd(Folder) && access(Name.c_str(), F_OK) == 0)
            Seen += " " + std::to_string(Fd);
    }
    closedir(Folder);
    std::fprintf(stderr, "descriptors%s", Seen.c_str());
}

} // namespace

int main() {
    const std::string Mode{std::istreambuf_iterator<char>(std::cin),
                           std::istreambuf_iterator<char>()};
    if (Mode == "limits") {
        rlimit Memory{};
        rlimit Processor{};
        rlimit Output{};
        getrlimit(RLIMIT_AS, &Memory);
        getrlimit(RLIMIT_CPU, &Processor);
        getrlimit(RLIMIT_FSIZE, &Output);
        std::fprintf(stderr, "limits %llu %llu %llu",
                     static_cast<unsigned long long>(Memory.rlim_cur),
                     static_cast<unsigned long long>(Processor.rlim_cur),
                     static_cast<unsigned long long>(Output.rlim_cur));
        return 1;
    }
    if (Mode == "descriptors") {
        ListDescriptors();
        return 1;
    }
    if (Mode == "environment") {
        std::fputs("environment", stderr);
        for (char** Variable = environ; *Variable != nullptr; ++Variable) {
            const std::string Entry = *Variable;
            std::fprintf(stderr, " %s", Entry.substr(0, Entry.find('=')).c_str());
        }
        return 1;
    }
    if (Mode == "escapes") {
        std::fputs("\x1b]0;title\x07\x1b[2Jred\r\n\xc2\x9b"
                   "1m\xe2\x80\xae"
                   "end\tok",
                   stderr);
        return 1;
    }
    if (Mode == "crash")
        std::raise(SIGSEGV);
    if (Mode == "spin") {
        for (volatile unsigned long long I = 0;; I = I + 1) {
        }
    }
    if (Mode == "sleep") {
        for (;;)
            pause();
    }
    if (Mode == "flood") {
        const std::string Block(1 << 20, 'x');
        for (;;)
            if (std::fwrite(Block.data(), 1, Block.size(), stdout) != Block.size())
                return 1;
    }
    if (Mode == "large")
        return Answer(TPictureVerdict::TooLarge, 30000, 20, 0);
    if (Mode == "picture")
        return Answer(TPictureVerdict::Drawn, 2, 1, 2);
    if (Mode == "short")
        return Answer(TPictureVerdict::Drawn, 2, 1, 1);
    if (Mode == "long")
        return Answer(TPictureVerdict::Drawn, 2, 1, 3);
    return Answer(TPictureVerdict::Damaged, 0, 0, 0);
}
