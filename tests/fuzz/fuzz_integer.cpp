// The integer rule: any text gives a value or none, StrToInt agrees, and a
// value read back from its decimal writing is the same value; decimal texts
// agree with the C library's reading.

#include "FuzzCheck.h"
#include "core/Exceptions.h"
#include "ini/IntegerText.h"

#include <QRegularExpression>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString Text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const std::optional<int32_t> Value = IntegerFromText(Text);
    bool Raised = false;
    try {
        FUZZ_CHECK(StrToInt(Text) == Value.value_or(0));
    } catch (const EConvertError&) {
        Raised = true;
    }
    FUZZ_CHECK(Raised == !Value.has_value());
    if (Value)
        FUZZ_CHECK(IntegerFromText(QString::number(*Value)) == Value);

    static const QRegularExpression Decimal(QStringLiteral("\\A *[+-]?[0-9]{1,30}\\z"));
    if (Decimal.match(Text).hasMatch()) {
        const long long Read = std::strtoll(Text.toLatin1().constData(), nullptr, 10);
        const bool InRange =
            Read >= INT32_MIN && Read <= INT32_MAX && Read != LLONG_MAX && Read != LLONG_MIN;
        FUZZ_CHECK(Value.has_value() == InRange);
        if (InRange)
            FUZZ_CHECK(*Value == Read);
    }
    return 0;
}
