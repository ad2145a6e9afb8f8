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

bool IsBlank(QChar C) {
    return C.unicode() >= 1 && C.unicode() <= 32;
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

QStringList SplitCommandLine(const QString& CommandLine) {
    // A NUL ends the line, as it ends the system's own command-line string.
    const QString Line = CommandLine.left(CommandLine.indexOf(QChar(0)));
    const qsizetype Size = Line.size();
    QStringList Result;
    qsizetype I = 0;
    for (;;) {
        for (;;) {
            if (I < Size && IsBlank(Line.at(I)))
                ++I;
            else if (I + 1 < Size && Line.at(I) == u'"' && Line.at(I + 1) == u'"')
                I += 2;
            else
                break;
        }
        QString Argument;
        while (I < Size && !IsBlank(Line.at(I))) {
            if (Line.at(I) == u'"') {
                ++I;
                while (I < Size && Line.at(I) != u'"')
                    Argument += Line.at(I++);
                if (I < Size)
                    ++I;
            } else {
                Argument += Line.at(I++);
            }
        }
        if (Argument.isEmpty())
            return Result;
        Result << Argument;
    }
}
