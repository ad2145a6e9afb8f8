// The launcher-line reformatting: the result is quoted, keeps no unclosed
// host field, keeps the host fields' presence, and a second pass changes
// nothing.

#include "FuzzCheck.h"
#include "LauncherLine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString Text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QString Line = FormatLauncherLine(Text);
    FUZZ_CHECK(Line.startsWith(u'"'));
    FUZZ_CHECK(!Line.contains(QStringLiteral("£#")) && !Line.contains(QStringLiteral("£ #")));
    FUZZ_CHECK(HasHostField(Line) == HasHostField(Text));
    FUZZ_CHECK(FormatLauncherLine(Line) == Line);
    return 0;
}
