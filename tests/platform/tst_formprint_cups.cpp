#include "PdfProbe.h"
#include "core/Exceptions.h"
#include "forms/Form.h"
#include "forms/FormPrint.h"
#include "printing/PrinterList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <cups/cups.h>

// Prints on the default printer of the private CUPS scheduler (a cups-pdf
// queue, see tests/e2e/cups.sh) and reads back the PDF file it produces.
class TstFormPrintCups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaultPrinterIsTheQueue();
    void formPrintsAsOnePage();
    void jobNotTakenIsAnError_data();
    void jobNotTakenIsAnError();
    void stoppedQueueHoldsTheJob();

private:
    QDir FOut;
    QByteArray FServer;
};

namespace {

// The one PDF file in Dir once its job has ended: cups-pdf writes the file
// before Ghostscript has finished with it.
QString WaitForPdf(const QDir& Dir, int Seconds) {
    QElapsedTimer Timer;
    Timer.start();
    while (Timer.elapsed() < Seconds * 1000) {
        const QStringList Files = Dir.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        if (Files.size() == 1) {
            QFile File(Dir.filePath(Files.first()));
            if (File.open(QIODevice::ReadOnly) && File.size() > 16) {
                File.seek(File.size() - 16);
                if (File.read(16).contains("%%EOF"))
                    return File.fileName();
            }
        }
        QThread::msleep(100);
    }
    return QString();
}

const char* const Queue = "vorlex-pdf";

// Runs one of CUPS's command-line tools against the private scheduler and
// gives its output.
QString Cups(const QString& Tool, QStringList Arguments) {
    Arguments.prepend(qEnvironmentVariable("CUPS_SERVER"));
    Arguments.prepend(QStringLiteral("-h"));
    QProcess Process;
    Process.start(Tool, Arguments);
    if (!Process.waitForFinished(30000) || Process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(Tool), Process.readAllStandardError().constData());
    return QString::fromLocal8Bit(Process.readAllStandardOutput());
}

// Jobs of the queue, one line each: those still to print, or all of them.
int Jobs(const QString& Which) {
    return Cups(QStringLiteral("lpstat"),
                {QStringLiteral("-W"), Which, QStringLiteral("-o"), QLatin1String(Queue)})
        .count(QLatin1Char('\n'));
}

QStringList PdfFiles(const QDir& Dir) {
    return Dir.entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

std::unique_ptr<TForm> SmallForm() {
    auto* Window = new QWidget;
    Window->resize(200, 100);
    auto Form = std::make_unique<TForm>(nullptr, Window);
    Window->show();
    return Form;
}

} // namespace

void TstFormPrintCups::initTestCase() {
    const QString Out = qEnvironmentVariable("CUPS_PDF_OUT");
    if (Out.isEmpty() || qEnvironmentVariable("CUPS_SERVER").isEmpty())
        QFAIL("CUPS_SERVER and CUPS_PDF_OUT must name the private scheduler (tests/e2e/cups.sh)");
    if (!PdfProbe::Available())
        QSKIP("poppler-utils (pdfinfo, pdftoppm) not installed");
    FOut = QDir(Out);
    FServer = qgetenv("CUPS_SERVER");
}

// The queue idle, its output folder empty.
void TstFormPrintCups::init() {
    QTRY_COMPARE_WITH_TIMEOUT(Jobs(QStringLiteral("not-completed")), 0, 60000);
    for (const QString& Name : PdfFiles(FOut))
        QVERIFY(FOut.remove(Name));
}

// Whatever a test did to the scheduler, the queue takes and prints jobs
// again and has none waiting.
void TstFormPrintCups::cleanup() {
    qputenv("CUPS_SERVER", FServer);
    cupsSetServer(nullptr);
    SetPrintersForTests(std::nullopt);
    Cups(QStringLiteral("cancel"), {QStringLiteral("-a"), QLatin1String(Queue)});
    Cups(QStringLiteral("cupsaccept"), {QLatin1String(Queue)});
    Cups(QStringLiteral("cupsenable"), {QLatin1String(Queue)});
}

void TstFormPrintCups::defaultPrinterIsTheQueue() {
    QVERIFY(Printers().contains(QStringLiteral("vorlex-pdf")));
    QCOMPARE(CurrentPrinterName(), QStringLiteral("vorlex-pdf"));
}

void TstFormPrintCups::formPrintsAsOnePage() {
    auto* Window = new QWidget;
    Window->resize(816, 400);
    QPalette Palette = Window->palette();
    Palette.setColor(QPalette::Window, Qt::white);
    Window->setPalette(Palette);
    Window->setAutoFillBackground(true);
    const QList<QPair<QRect, QColor>> Blocks = {{QRect(0, 0, 60, 40), Qt::blue},
                                                {QRect(700, 300, 80, 60), Qt::darkGreen},
                                                {QRect(300, 150, 100, 20), Qt::black}};
    for (const auto& Block : Blocks) {
        auto* Child = new QWidget(Window);
        Child->setGeometry(Block.first);
        Palette.setColor(QPalette::Window, Block.second);
        Child->setPalette(Palette);
        Child->setAutoFillBackground(true);
    }
    TForm Form(nullptr, Window);
    Window->show();
    const QImage Screen = Window->grab().toImage().convertToFormat(QImage::Format_RGB32);

    PrintForm(&Form);

    const QString Pdf = WaitForPdf(FOut, 60);
    QVERIFY2(!Pdf.isEmpty(), "no PDF from the queue");
    QCOMPARE(PdfProbe::PageCount(Pdf), 1);
    const QImage Page = PdfProbe::RenderFirstPage(Pdf);
    QVERIFY(!Page.isNull());
    const QRect Shared = Screen.rect().intersected(Page.rect());
    QVERIFY2(PdfProbe::DifferentPixels(Screen, Page, Shared) == 0,
             "the page differs from the client area");
}

void TstFormPrintCups::jobNotTakenIsAnError_data() {
    QTest::addColumn<QString>("Case");
    QTest::newRow("queue refusing jobs") << QStringLiteral("refusing");
    QTest::newRow("queue gone") << QStringLiteral("gone");
    QTest::newRow("scheduler gone") << QStringLiteral("no scheduler");
}

// Between the confirmation, which named the printer, and the print.
void TstFormPrintCups::jobNotTakenIsAnError() {
    QFETCH(QString, Case);
    if (Case == QLatin1String("gone"))
        SetPrintersForTests(TPrinterChoice{{QLatin1String(Queue), QStringLiteral("vorlex-partie")},
                                           QStringLiteral("vorlex-partie")});
    QVERIFY(!CurrentPrinterName().isEmpty());
    const int JobsBefore = Jobs(QStringLiteral("all"));
    if (Case == QLatin1String("refusing"))
        Cups(QStringLiteral("cupsreject"), {QLatin1String(Queue)});
    if (Case == QLatin1String("no scheduler")) {
        qputenv("CUPS_SERVER", FServer + ".parti");
        cupsSetServer(nullptr);
    }
    std::unique_ptr<TForm> Form = SmallForm();

    try {
        PrintForm(Form.get());
        QFAIL("no error");
    } catch (const EPrinter& E) {
        QCOMPARE(E.Message(), QStringLiteral("L'imprimante n'imprime pas actuellement"));
    }

    qputenv("CUPS_SERVER", FServer);
    cupsSetServer(nullptr);
    QCOMPARE(Jobs(QStringLiteral("all")), JobsBefore);
    QCOMPARE(PdfFiles(FOut), QStringList());
}

// A stopped queue takes the job and keeps it: printed as far as the
// program can tell.
void TstFormPrintCups::stoppedQueueHoldsTheJob() {
    Cups(QStringLiteral("cupsdisable"), {QLatin1String(Queue)});
    std::unique_ptr<TForm> Form = SmallForm();

    PrintForm(Form.get());

    QCOMPARE(Jobs(QStringLiteral("not-completed")), 1);
    QCOMPARE(PdfFiles(FOut), QStringList());
}

QTEST_MAIN(TstFormPrintCups)
#include "tst_formprint_cups.moc"
