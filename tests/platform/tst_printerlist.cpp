/*
 * Tests the printer lookups Printers, PrinterIndex and CurrentPrinterName, either against a list
 * with a default name substituted through SetPrintersForTests or against CUPS, which
 * TCupsServerFor points at a socket inside a temporary directory. cleanup removes the substitution
 * and the time bound after each test. The tests show that the default is matched without regard to
 * case, that the printer found first is kept until the substitution is reset, that a failed lookup
 * is tried again, and that a scheduler that never answers raises EPrinter within the bound set by
 * SetCupsTimeBoundForTests.
 */
#include "SilentScheduler.h"
#include "core/Exceptions.h"
#include "printing/CupsConnection.h"
#include "printing/PrinterList.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TstPrinterList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void withoutDefaultPrinterRaises_data();
    void withoutDefaultPrinterRaises();
    void findsDefaultWithoutRegardToCase();
    void currentPrinterIsKeptForTheRun();
    void failedLookupIsTriedAgain();
    void schedulerNotAnsweringRaisesWithinTheBound();

private:
    // The socket path lives in this directory, which lasts as long as the test object, so the path
    // stays valid for every test.
    QTemporaryDir FDir;
    std::unique_ptr<TCupsServerFor> FNoScheduler;
};

// CUPS asks a socket of this test's own where nothing listens, so that the
// machine's own printers never matter.
void TstPrinterList::initTestCase() {
    FNoScheduler =
        std::make_unique<TCupsServerFor>(FDir.filePath(QStringLiteral("no-scheduler.sock")));
}

void TstPrinterList::cleanup() {
    // Clearing both here keeps one test's printer list or time bound from carrying over into the
    // next.
    SetPrintersForTests(std::nullopt);
    SetCupsTimeBoundForTests(std::nullopt);
}

void TstPrinterList::withoutDefaultPrinterRaises_data() {
    QTest::addColumn<bool>("Substituted");
    QTest::addColumn<QStringList>("Names");
    QTest::addColumn<QString>("Default");

    // No scheduler answers here, so the system has no default printer.
    QTest::newRow("system") << false << QStringList{} << QString();
    QTest::newRow("printers but no default") << true << QStringList{"A", "B"} << QString();
    // The default "Gone" names no entry of the list, which counts as having no default.
    QTest::newRow("default not in the list") << true << QStringList{"A"} << "Gone";
}

void TstPrinterList::withoutDefaultPrinterRaises() {
    QFETCH(bool, Substituted);
    QFETCH(QStringList, Names);
    QFETCH(QString, Default);
    if (Substituted)
        SetPrintersForTests(TPrinterChoice{Names, Default});
    // For every row, both lookups must raise the same error.
    for (const auto& Ask : {std::function<void()>([] { PrinterIndex(); }),
                            std::function<void()>([] { CurrentPrinterName(); })}) {
        try {
            Ask();
            QFAIL("no error raised");
        } catch (const EPrinter& E) {
            QCOMPARE(E.Message(), QStringLiteral("Aucune imprimante par défaut sélectionnée"));
        }
    }
}

void TstPrinterList::findsDefaultWithoutRegardToCase() {
    // "pdf" matches "PDF" despite the difference in case, which gives index 1.
    SetPrintersForTests(TPrinterChoice{{"Laser", "PDF", "Bureau"}, "pdf"});
    QCOMPARE(Printers(), (QStringList{"Laser", "PDF", "Bureau"}));
    QCOMPARE(PrinterIndex(), 1);
    QCOMPARE(CurrentPrinterName(), QStringLiteral("PDF"));
}

void TstPrinterList::currentPrinterIsKeptForTheRun() {
    SetPrintersForTests(TPrinterChoice{{"Laser", "PDF"}, "Laser"});
    QCOMPARE(CurrentPrinterName(), QStringLiteral("Laser"));
    // The system's default changes later on: the run keeps its printer.
    SetPrintersForTests(TPrinterChoice{{"PDF", "Laser"}, "PDF"});
    QCOMPARE(CurrentPrinterName(), QStringLiteral("Laser"));
    QCOMPARE(PrinterIndex(), 1);
    // Resetting to nullopt drops the printer kept so far, so the next lookup takes the new
    // default.
    SetPrintersForTests(std::nullopt);
    SetPrintersForTests(TPrinterChoice{{"PDF", "Laser"}, "PDF"});
    QCOMPARE(CurrentPrinterName(), QStringLiteral("PDF"));
}

void TstPrinterList::failedLookupIsTriedAgain() {
    // An empty default makes the lookup throw, and the next call, once a valid default is set,
    // must succeed with index 0.
    SetPrintersForTests(TPrinterChoice{{"Laser"}, ""});
    QVERIFY_THROWS_EXCEPTION(EPrinter, PrinterIndex());
    SetPrintersForTests(TPrinterChoice{{"Laser"}, "Laser"});
    QCOMPARE(PrinterIndex(), 0);
}

// A scheduler that takes the request and never answers, as one stopped
// with SIGSTOP: the printer is not printing, said within the bound.
void TstPrinterList::schedulerNotAnsweringRaisesWithinTheBound() {
    TSilentScheduler Scheduler;
    // Checked first, so that any failure below comes from the unanswered request.
    QVERIFY(Scheduler.Listening());
    // With a 500 ms bound, the 5000 ms limit below leaves a wide margin.
    SetCupsTimeBoundForTests(std::chrono::milliseconds(500));
    for (const auto& Ask :
         {std::function<void()>([] { Printers(); }), std::function<void()>([] { PrinterIndex(); }),
          std::function<void()>([] { CurrentPrinterName(); })}) {
        QElapsedTimer Timer;
        Timer.start();
        try {
            Ask();
            QFAIL("no error raised");
        } catch (const EPrinter& E) {
            QCOMPARE(E.Message(), QStringLiteral("L'imprimante n'imprime pas actuellement"));
        }
        // Far below a wait without bound, which never ends.
        QVERIFY2(Timer.elapsed() < 5000, qPrintable(QString::number(Timer.elapsed())));
    }
}

QTEST_MAIN(TstPrinterList)
#include "tst_printerlist.moc"
