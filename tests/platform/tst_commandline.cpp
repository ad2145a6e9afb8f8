/*
 * Tests ParamCount and ParamStr, first on argument lists injected with SetParamsForTests, then on
 * the real process arguments once cleanup has cleared the injection. Counting stops at the first
 * empty argument, index 0 is the program, and indices out of range give an empty string.
 */
#include "core/CommandLine.h"

#include <QCoreApplication>
#include <QTest>

class TstCommandLine : public QObject {
    Q_OBJECT
private slots:
    // An empty list lets the later paramsComeFromTheProcess case see the real process arguments.
    void cleanup() { SetParamsForTests({}); }
    void paramsCountUpToFirstEmptyArgument_data();
    void paramsCountUpToFirstEmptyArgument();
    void paramsComeFromTheProcess();
};

void TstCommandLine::paramsCountUpToFirstEmptyArgument_data() {
    QTest::addColumn<QStringList>("Argv");
    QTest::addColumn<int>("Count");
    QTest::addColumn<QString>("First");

    QTest::newRow("one list") << QStringList{"vorlex", "a;b c"} << 1 << "a;b c";
    QTest::newRow("two arguments") << QStringList{"vorlex", "a", "b"} << 2 << "a";
    QTest::newRow("program only") << QStringList{"vorlex"} << 0 << "";
    QTest::newRow("empty argument is none") << QStringList{"vorlex", ""} << 0 << "";
    // With "a", "", "c" the count is 1: counting halts at the empty argument, so "c" is never
    // reached.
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
    // One past the count gives an empty string. For "two arguments", Count is 2, so ParamStr(3) is
    // empty.
    QCOMPARE(ParamStr(Count + 1), QString());
    QCOMPARE(ParamStr(-1), QString());
}

void TstCommandLine::paramsComeFromTheProcess() {
    const QStringList Argv = QCoreApplication::arguments();
    QCOMPARE(ParamStr(0), Argv.at(0));
    // With no empty argument in the real command line, the count is every argument except the
    // program.
    QCOMPARE(ParamCount(), Argv.size() - 1);
}

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
