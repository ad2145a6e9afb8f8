#include "PdfProbe.h"
#include "core/Exceptions.h"
#include "forms/Form.h"
#include "forms/FormPrint.h"
#include "printing/PrinterList.h"

#include "printing/CupsConnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <cups/cups.h>
#include <signal.h>

// Prints on the private CUPS scheduler's cups-pdf queues (see
// tests/e2e/cups.sh: its default printer, and queues of other papers that a
// test adds) and reads back the PDF files they produce.
class TstFormPrintCups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaultPrinterIsTheQueue();
    void jobNotTakenIsAnError_data();
    void jobNotTakenIsAnError();
    void stoppedQueueHoldsTheJob();
    void pageIsTheQueueDefaultPaper_data();
    void pageIsTheQueueDefaultPaper();
    void stoppedSchedulerIsNotPrintingWithinTheBound();

private:
    QDir FOut;
    QByteArray FServer;
    // The user's home, where lp and the program read ~/.cups/lpoptions.
    QTemporaryDir FHome;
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

// A form of coloured blocks on white, shown.
std::unique_ptr<TForm> BlocksForm(const QSize& Size) {
    auto* Window = new QWidget;
    Window->resize(Size);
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
    auto Form = std::make_unique<TForm>(nullptr, Window);
    Window->show();
    return Form;
}

// The page size of a PDF in whole points.
QSize PageSize(const QString& Pdf) {
    const QStringList Words = PdfProbe::Info(Pdf, QStringLiteral("Page size")).split(u' ');
    return Words.size() < 3 ? QSize()
                            : QSize(qRound(Words[0].toDouble()), qRound(Words[2].toDouble()));
}

// The pixels per inch of the first picture of a PDF, both ways (pdfimages).
QSize PicturePixelsPerInch(const QString& Pdf) {
    QProcess Process;
    Process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), Pdf});
    Process.waitForFinished(30000);
    const QStringList Lines =
        QString::fromUtf8(Process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // A title line and a rule, then one line per picture.
    if (Lines.size() < 3)
        return QSize();
    const QStringList Words = Lines[2].simplified().split(u' ');
    return Words.size() < 14 ? QSize() : QSize(Words[12].toInt(), Words[13].toInt());
}

// The page size lp gives a text on the same queue for the same user: the
// paper it would use (Queue empty: its default destination).
QSize LpPageSize(const QDir& Out, const QString& Queue) {
    QStringList Arguments{QStringLiteral("-h"), qEnvironmentVariable("CUPS_SERVER")};
    if (!Queue.isEmpty())
        Arguments << QStringLiteral("-d") << Queue;
    QProcess Lp;
    Lp.start(QStringLiteral("lp"), Arguments);
    Lp.write("bonjour\n");
    Lp.closeWriteChannel();
    if (!Lp.waitForFinished(30000) || Lp.exitCode() != 0)
        return QSize();
    const QString Pdf = WaitForPdf(Out, 60);
    const QSize Size = Pdf.isEmpty() ? QSize() : PageSize(Pdf);
    QFile::remove(Pdf);
    return Size;
}

// The private scheduler's folder, where it keeps its PID and PPD files.
QString SchedulerFolder() {
    return QFileInfo(qEnvironmentVariable("CUPS_SERVER")).absolutePath();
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
    // Before libcups first runs: it reads the home folder once.
    QVERIFY(FHome.isValid());
    qputenv("HOME", FHome.path().toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    QVERIFY(QDir(FHome.path()).mkpath(QStringLiteral(".cups")));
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
    QFile::remove(FHome.filePath(QStringLiteral(".cups/lpoptions")));
    qputenv("CUPS_SERVER", FServer);
    cupsSetServer(nullptr);
    SetPrintersForTests(std::nullopt);
    Cups(QStringLiteral("cancel"), {QStringLiteral("-a"), QLatin1String(Queue)});
    Cups(QStringLiteral("cupsaccept"), {QLatin1String(Queue)});
    Cups(QStringLiteral("cupsenable"), {QLatin1String(Queue)});
    SetCupsTimeBoundForTests(std::nullopt);
}

void TstFormPrintCups::defaultPrinterIsTheQueue() {
    QVERIFY(Printers().contains(QStringLiteral("vorlex-pdf")));
    QCOMPARE(CurrentPrinterName(), QStringLiteral("vorlex-pdf"));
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

void TstFormPrintCups::pageIsTheQueueDefaultPaper_data() {
    QTest::addColumn<QStringList>("Settings");
    QTest::addColumn<QString>("PpdEdit");
    // The user's ~/.cups/lpoptions ("%1": the queue of its own).
    QTest::addColumn<QString>("Lpoptions");
    // Whether the printer is the one found as lp finds its default.
    QTest::addColumn<bool>("Found");
    QTest::addColumn<QSize>("Points");
    // Where the image's top-left corner lands on the page, in pixels at 96
    // per inch.
    QTest::addColumn<QPoint>("Corner");
    QTest::newRow("Letter") << QStringList{QStringLiteral("-o"), QStringLiteral("media=letter")}
                            << QString() << QString() << false << QSize(612, 792) << QPoint(0, 0);
    QTest::newRow("A5") << QStringList{QStringLiteral("-o"), QStringLiteral("PageSize=A5")}
                        << QString() << QString() << false << QSize(421, 595) << QPoint(0, 0);
    // No queue of its own: the default printer, an A4 queue.
    QTest::newRow("A4, the default printer")
        << QStringList() << QString() << QString() << true << QSize(595, 842) << QPoint(0, 0);
    // 18 points left and 36 at the top the printer cannot reach: 24 and 48
    // pixels.
    QTest::newRow("Letter with an unprintable border")
        << QStringList{QStringLiteral("-o"), QStringLiteral("PageSize=Letter")}
        << QStringLiteral("s/^\\*ImageableArea Letter\\/US Letter: .*/*ImageableArea "
                          "Letter\\/US Letter: \"18 36 594 756\"/")
        << QString() << false << QSize(612, 792) << QPoint(24, 48);
    // A default paper of no standard size: the job names none and the
    // queue's own applies.
    QTest::newRow("paper of no standard size")
        << QStringList{QStringLiteral("-o"), QStringLiteral("PageSize=Voucher")}
        << QStringLiteral("s/^\\*PageSize A4\\/A4: .*/&\\n*PageSize Voucher\\/Voucher: "
                          "\"<<\\/PageSize[500 700]\\/ImagingBBox null>>setpagedevice\"\\n"
                          "*PageRegion Voucher\\/Voucher: \"<<\\/PageSize[500 700]\\/ImagingBBox "
                          "null>>setpagedevice\"\\n*ImageableArea Voucher\\/Voucher: \"0 0 500 "
                          "700\"\\n*PaperDimension Voucher\\/Voucher: \"500 700\"/")
        << QString() << false << QSize(500, 700) << QPoint(0, 0);
    // The ways an administrator or a user sets the paper, as lp takes them.
    QTest::newRow("custom size as the PPD file's default")
        << QStringList{QStringLiteral("-o"), QStringLiteral("PageSize=Custom.210x150mm")}
        << QString() << QString() << false << QSize(595, 425) << QPoint(0, 0);
    QTest::newRow("administrator's media-default over the PPD file's A4")
        << QStringList{QStringLiteral("-o"), QStringLiteral("media-default=na_letter_8.5x11in")}
        << QString() << QString() << false << QSize(612, 792) << QPoint(0, 0);
    QTest::newRow("user's Default line with media")
        << QStringList() << QString()
        << QStringLiteral("Default vorlex-pdf media=na_letter_8.5x11in\n") << true
        << QSize(612, 792) << QPoint(0, 0);
    QTest::newRow("user's Dest line with PageSize, the scheduler's default printer")
        << QStringList() << QString() << QStringLiteral("Dest vorlex-pdf PageSize=A5\n") << true
        << QSize(421, 595) << QPoint(0, 0);
    QTest::newRow("user's Default line naming another queue, custom PageSize")
        << QStringList{QStringLiteral("-o"), QStringLiteral("PageSize=A4")} << QString()
        << QStringLiteral("Dest vorlex-pdf media=na_letter_8.5x11in\n"
                          "Default %1 PageSize=Custom.100x150mm\n")
        << true << QSize(283, 425) << QPoint(0, 0);
    QTest::newRow("user's Dest line with media on a queue of a custom default")
        << QStringList{QStringLiteral("-o"), QStringLiteral("PageSize=Custom.210x150mm")}
        << QString() << QStringLiteral("Dest %1 media=iso_a5_148x210mm\n") << false
        << QSize(421, 595) << QPoint(0, 0);
}

// A queue of its own, with the paper set as an administrator would, and
// the user's own options: the page has the size lp prints on, the image at
// the top-left of its printable area, at its true size and never turned.
void TstFormPrintCups::pageIsTheQueueDefaultPaper() {
    QFETCH(QStringList, Settings);
    QFETCH(QString, PpdEdit);
    QFETCH(QString, Lpoptions);
    QFETCH(bool, Found);
    QFETCH(QSize, Points);
    QFETCH(QPoint, Corner);
    const QString Paper = QStringLiteral("vorlex-papier");
    QTemporaryDir Dir;
    const auto Removed = qScopeGuard([&] {
        if (!Settings.isEmpty())
            Cups(QStringLiteral("lpadmin"), {QStringLiteral("-x"), Paper});
    });
    if (!Settings.isEmpty()) {
        const QString Ppd = Dir.filePath(QStringLiteral("papier.ppd"));
        QVERIFY(QFile::copy(SchedulerFolder() + QStringLiteral("/etc/ppd/vorlex-pdf.ppd"), Ppd));
        if (!PpdEdit.isEmpty())
            QCOMPARE(QProcess::execute(QStringLiteral("sed"), {QStringLiteral("-i"), PpdEdit, Ppd}),
                     0);
        Cups(QStringLiteral("lpadmin"),
             QStringList{QStringLiteral("-p"), Paper, QStringLiteral("-E"), QStringLiteral("-v"),
                         QStringLiteral("cups-pdf:/"), QStringLiteral("-P"), Ppd} +
                 Settings);
        if (!Found)
            SetPrintersForTests(TPrinterChoice{{Paper}, Paper});
    }
    if (!Lpoptions.isEmpty()) {
        QFile File(FHome.filePath(QStringLiteral(".cups/lpoptions")));
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write(Lpoptions.arg(Paper).toUtf8());
    }
    const QSize Lp = LpPageSize(FOut, Found || Settings.isEmpty() ? QString() : Paper);
    QCOMPARE(Lp, Points);
    const std::unique_ptr<TForm> Form = BlocksForm(QSize(816, 400));
    const QImage Screen = Form->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    PrintForm(Form.get());

    const QString Pdf = WaitForPdf(FOut, 60);
    QVERIFY2(!Pdf.isEmpty(), "no PDF from the queue");
    QCOMPARE(PdfProbe::PageCount(Pdf), 1);
    QCOMPARE(PageSize(Pdf), Lp);
    const QImage Page = PdfProbe::RenderFirstPage(Pdf);
    QVERIFY(!Page.isNull());
    const QImage Printed = Page.copy(QRect(Corner, Screen.size()));
    // A picture cut at the paper's edge is listed by its whole width: its
    // pixels per inch say nothing, the comparison below does.
    if (QRect(Corner, Screen.size()).right() < Page.width() - Corner.x())
        QCOMPARE(PicturePixelsPerInch(Pdf), QSize(96, 96));

    // The border is as wide on the right and at the bottom: the image is
    // cut there.
    const QRect Printable(Corner, Page.size() - QSize(2 * Corner.x(), 2 * Corner.y()));
    const QRect Shared = Screen.rect().intersected(Printable.translated(-Corner));
    QVERIFY2(PdfProbe::DifferentPixels(Screen, Printed, Shared) == 0,
             "the page differs from the client area at the printable area's corner");
    // Nothing in the border the printer cannot reach (its edge may blur by
    // a pixel).
    for (int Y = 0; Y < Page.height(); Y += 3)
        for (int X = 0; X < Page.width(); X += 3)
            if (!Printable.adjusted(-2, -2, 2, 2).contains(X, Y))
                QVERIFY2(Page.pixel(X, Y) == qRgb(255, 255, 255),
                         qPrintable(QStringLiteral("ink at %1,%2").arg(X).arg(Y)));
}

// The scheduler stops answering once the printer is known, as one stopped
// with SIGSTOP: the printer is not printing, said within the bound, and no
// job is left behind.
void TstFormPrintCups::stoppedSchedulerIsNotPrintingWithinTheBound() {
    QFile PidFile(SchedulerFolder() + QStringLiteral("/cupsd.pid"));
    QVERIFY(PidFile.open(QIODevice::ReadOnly));
    const pid_t Scheduler = pid_t(PidFile.readAll().trimmed().toInt());
    QVERIFY(Scheduler > 0);
    QVERIFY(!CurrentPrinterName().isEmpty());
    const int JobsBefore = Jobs(QStringLiteral("all"));
    SetCupsTimeBoundForTests(std::chrono::seconds(2));
    std::unique_ptr<TForm> Form = SmallForm();
    QCOMPARE(kill(Scheduler, SIGSTOP), 0);
    auto Resumed = qScopeGuard([&] { kill(Scheduler, SIGCONT); });
    QElapsedTimer Timer;
    Timer.start();

    try {
        PrintForm(Form.get());
        QFAIL("no error");
    } catch (const EPrinter& E) {
        QCOMPARE(E.Message(), QStringLiteral("L'imprimante n'imprime pas actuellement"));
    }

    // Far below a wait without bound, which never ends.
    QVERIFY2(Timer.elapsed() < 10000, qPrintable(QString::number(Timer.elapsed())));
    Resumed.dismiss();
    QCOMPARE(kill(Scheduler, SIGCONT), 0);
    QCOMPARE(Jobs(QStringLiteral("all")), JobsBefore);
}

QTEST_MAIN(TstFormPrintCups)
#include "tst_formprint_cups.moc"
