#include "core/CommandLine.h"

#include <QCoreApplication>

namespace {

QStringList& KeptArguments() {
    static QStringList Instance;
    return Instance;
}

QStringList Arguments() {
    if (!KeptArguments().isEmpty())
        return KeptArguments();
    return QCoreApplication::arguments();
}

} // namespace

int ParamCount() {
    // An argument exists only when it holds a character: counting stops at
    // the first empty one, so that a lone "" means no argument.
    const QStringList Args = Arguments();
    int Count = 0;
    while (Count + 1 < Args.size() && !Args.at(Count + 1).isEmpty())
        ++Count;
    return Count;
}

QString ParamStr(int Index) {
    if (Index < 0 || Index > ParamCount())
        return {};
    const QStringList Args = Arguments();
    return Index < Args.size() ? Args.at(Index) : QString();
}

void KeepProcessArguments(int argc, char* argv[]) {
    QStringList Arguments;
    for (int I = 0; I < argc; ++I)
        Arguments << QString::fromLocal8Bit(argv[I]);
    KeptArguments() = Arguments;
}

void SetParamsForTests(const QStringList& Arguments) {
    KeptArguments() = Arguments;
}
