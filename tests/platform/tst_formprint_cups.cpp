#include "PdfProbe.h"
#include "forms/Form.h"
#include "forms/FormPrint.h"
#include "printing/PrinterList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QWidget>

// Prints on the default printer of the private CUPS scheduler (a cups-pdf
// queue, see tests/e2e/cups.sh) and reads back the PDF file it produces.
class TstFormPrintCups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void defaultPrinterIsTheQueue();
    void formPrintsAsOnePage();

private:
    QDir FOut;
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

} // namespace

void TstFormPrintCups::initTestCase() {
    const QString Out = qEnvironmentVariable("CUPS_PDF_OUT");
    if (Out.isEmpty() || qEnvironmentVariable("CUPS_SERVER").isEmpty())
        QFAIL("CUPS_SERVER and CUPS_PDF_OUT must name the private scheduler (tests/e2e/cups.sh)");
    if (!PdfProbe::Available())
        QSKIP("poppler-utils (pdfinfo, pdftoppm) not installed");
    FOut = QDir(Out);
    for (const QString& Name : FOut.entryList({QStringLiteral("*.pdf")}, QDir::Files))
        QVERIFY(FOut.remove(Name));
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

QTEST_MAIN(TstFormPrintCups)
#include "tst_formprint_cups.moc"
