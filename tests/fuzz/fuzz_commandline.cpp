// The command-line split: arguments are never empty and hold no quote, and
// quoting each of them and joining them with spaces splits back to the same.

#include "FuzzCheck.h"
#include "core/CommandLine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString Line = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QStringList Arguments = SplitCommandLine(Line);
    QStringList Quoted;
    for (const QString& Argument : Arguments) {
        FUZZ_CHECK(!Argument.isEmpty());
        FUZZ_CHECK(!Argument.contains(u'"'));
        FUZZ_CHECK(!Argument.contains(QChar(0)));
        Quoted << u'"' + Argument + u'"';
    }
    FUZZ_CHECK(SplitCommandLine(Quoted.join(u' ')) == Arguments);
    return 0;
}
