#include "core/CommandLine.h"

#include <QCoreApplication>
#include <QTest>

class TstCommandLine : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { SetParamsForTests({}); }
    void splitsRawCommandLine_data();
    void splitsRawCommandLine();
    void paramsCountUpToFirstEmptyArgument_data();
    void paramsCountUpToFirstEmptyArgument();
    void paramsComeFromTheProcess();
};

void TstCommandLine::splitsRawCommandLine_data() {
    QTest::addColumn<QString>("Line");
    QTest::addColumn<QStringList>("Arguments");

    const QString P = QStringLiteral("C:\\vorlex\\vorlex.exe");
    QTest::newRow("a;b;;c") << P + " a;b;;c" << QStringList{P, "a;b;;c"};
    QTest::newRow("quoted list keeps its spaces")
        << P + " \"a; b ;c\"" << QStringList{P, "a; b ;c"};
    QTest::newRow("unquoted list ends at the space")
        << P + " a; b ;c" << QStringList{P, "a;", "b", ";c"};
    QTest::newRow("a;") << P + " a;" << QStringList{P, "a;"};
    QTest::newRow(";") << P + " ;" << QStringList{P, ";"};
    QTest::newRow(";a") << P + " ;a" << QStringList{P, ";a"};
    QTest::newRow("abc") << P + " abc" << QStringList{P, "abc"};
    QTest::newRow("nothing after the program") << P << QStringList{P};
    QTest::newRow("trailing blanks") << P + "  \t " << QStringList{P};
    QTest::newRow("empty quotes only") << P + " \"\"" << QStringList{P};
    QTest::newRow("empty quotes skipped like a space") << P + " \"\" a;b" << QStringList{P, "a;b"};
    QTest::newRow("empty quotes glued to the argument")
        << P + " \"\"\"\"a;b" << QStringList{P, "a;b"};
    QTest::newRow("quotes only switch quoting") << P + " a\"b c\"d;e" << QStringList{P, "ab cd;e"};
    QTest::newRow("unclosed quote runs to the end") << P + " \"a;b c" << QStringList{P, "a;b c"};
    QTest::newRow("unclosed quote at the end is empty") << P + " \"" << QStringList{P};
    QTest::newRow("quoted space is an argument") << P + " \" \" x" << QStringList{P, " ", "x"};
    QTest::newRow("quoted program path") << "\"C:\\Program Files\\vorlex.exe\" a;b"
                                         << QStringList{"C:\\Program Files\\vorlex.exe", "a;b"};
    QTest::newRow("unquoted program path with a space")
        << "C:\\Program Files\\vorlex.exe a;b"
        << QStringList{"C:\\Program", "Files\\vorlex.exe", "a;b"};
    QTest::newRow("tabs and control characters separate")
        << P + "\ta;b\x01x\x1fy" << QStringList{P, "a;b", "x", "y"};
    QTest::newRow("quoted tab stays") << P + " \"a\tb\"" << QStringList{P, "a\tb"};
    QTest::newRow("backslashes are plain") << P + " \"a\\\"b\\\\" << QStringList{P, "a\\b\\\\"};
    QTest::newRow("non-Latin and accents") << P + " \"é à;Ж;日本\"" << QStringList{P, "é à;Ж;日本"};
    QTest::newRow("NUL ends the line")
        << P + QStringLiteral(" a") + QChar(0) + QStringLiteral("b") << QStringList{P, "a"};
    QTest::newRow("empty line") << QString() << QStringList{};
}

void TstCommandLine::splitsRawCommandLine() {
    QFETCH(QString, Line);
    QFETCH(QStringList, Arguments);
    QCOMPARE(SplitCommandLine(Line), Arguments);
}

void TstCommandLine::paramsCountUpToFirstEmptyArgument_data() {
    QTest::addColumn<QStringList>("Argv");
    QTest::addColumn<int>("Count");
    QTest::addColumn<QString>("First");

    QTest::newRow("one list") << QStringList{"vorlex", "a;b c"} << 1 << "a;b c";
    QTest::newRow("two arguments") << QStringList{"vorlex", "a", "b"} << 2 << "a";
    QTest::newRow("program only") << QStringList{"vorlex"} << 0 << "";
    QTest::newRow("empty argument is none") << QStringList{"vorlex", ""} << 0 << "";
    QTest::newRow("counting stops at an empty one")
        << QStringList{"vorlex", "a", "", "c"} << 1 << "a";
    QTest::newRow("spaces are kept") << QStringList{"vorlex", " a ; b "} << 1 << " a ; b ";
}

void TstCommandLine::paramsCountUpToFirstEmptyArgument() {
    QFETCH(QStringList, Argv);
    QFETCH(int, Count);
    QFETCH(QString, First);
    SetParamsForTests(Argv);
    QCOMPARE(ParamCount(), Count);
    QCOMPARE(ParamStr(0), Argv.at(0));
    QCOMPARE(ParamStr(1), First);
    QCOMPARE(ParamStr(Count + 1), QString());
    QCOMPARE(ParamStr(-1), QString());
}

void TstCommandLine::paramsComeFromTheProcess() {
    const QStringList Argv = QCoreApplication::arguments();
    QCOMPARE(ParamStr(0), Argv.at(0));
    QCOMPARE(ParamCount(), Argv.size() - 1);
}

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
