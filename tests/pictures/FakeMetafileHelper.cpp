// Stands in for vorlex-metafile in tests: its standard input names what it
// does, to show how the program copes with a helper that misbehaves.
//   limits   writes its address-space and processor-time limits
//   crash    aborts
//   spin     burns processor time without end
//   sleep    waits without end
//   flood    writes output without end
//   large    answers "too large" with a size

#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

int main() {
    const std::string Mode{std::istreambuf_iterator<char>(std::cin),
                           std::istreambuf_iterator<char>()};
    if (Mode == "limits") {
        rlimit Memory{};
        rlimit Processor{};
        getrlimit(RLIMIT_AS, &Memory);
        getrlimit(RLIMIT_CPU, &Processor);
        std::printf("%llu %llu", static_cast<unsigned long long>(Memory.rlim_cur),
                    static_cast<unsigned long long>(Processor.rlim_cur));
        return 0;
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
    if (Mode == "large") {
        std::fputs("30000 20", stdout);
        return 3;
    }
    return 2;
}
