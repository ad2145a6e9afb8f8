#include "forms/FormPrint.h"

#include "core/Exceptions.h"
#include "forms/Form.h"
#include "printing/CupsJob.h"
#include "printing/PrintPage.h"
#include "printing/PrinterList.h"
#include "widgets/ClientImage.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

QString& PrintOutputFile() {
    static QString FileName;
    return FileName;
}

std::function<void(TForm*)>& PrintObserver() {
    static std::function<void(TForm*)> Observer;
    return Observer;
}

struct TPaper {
    QPageLayout Layout;
    int Resolution;
};

// The current printer's paper: its default page size, no margins beyond
// its own unprintable border (Qt's default ones would push a full-width
// form off the page).
TPaper PrinterPaper(const QString& Name) {
    const QPrinterInfo Info = QPrinterInfo::printerInfo(Name);
    // The queue was there when the print was confirmed: it is gone with
    // its scheduler, and takes no job.
    if (Info.isNull())
        throw EPrinter(QStringLiteral("L'imprimante n'imprime pas actuellement"));
    QPrinter Printer(Info, QPrinter::HighResolution);
    if (!Printer.isValid() || Printer.outputFormat() != QPrinter::NativeFormat)
        throw EPrinter(QStringLiteral("Imprimante sélectionnée non valide"));
    Printer.setFullPage(false);
    if (!Printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point)) {
        const QPageLayout Layout = Printer.pageLayout();
        Printer.setPageMargins(Layout.minimumMargins(), Layout.units());
    }
    return {Printer.pageLayout(), Printer.resolution()};
}

// What tests print to a file: A4 without margins, as a PDF writer's own.
TPaper FilePaper() {
    return {QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 1200};
}

void WriteFile(const QString& FileName, const QByteArray& Pdf) {
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly) || File.write(Pdf) != Pdf.size() || !File.flush())
        throw EPrinter(QStringLiteral("Imprimante sélectionnée non valide"));
}

} // namespace

void SetPrintOutputFileForTests(const QString& FileName) {
    PrintOutputFile() = FileName;
}

void SetPrintObserverForTests(std::function<void(TForm*)> Observer) {
    PrintObserver() = std::move(Observer);
}

void PrintForm(TForm* Form) {
    if (PrintObserver())
        PrintObserver()(Form);
    const QPixmap Image = ClientImage(Form->ClientWidget());
    const bool ToFile = !PrintOutputFile().isEmpty();
    const QString Printer = ToFile ? QString() : CurrentPrinterName();
    const TPaper Paper = ToFile ? FilePaper() : PrinterPaper(Printer);

    const QByteArray Pdf = PrintPage(Image, Form->PixelsPerInch(), Paper.Layout, Paper.Resolution);
    if (Pdf.isEmpty())
        throw EPrinter(QStringLiteral("Imprimante sélectionnée non valide"));
    if (ToFile)
        WriteFile(PrintOutputFile(), Pdf);
    else if (!SubmitPdfJob(Printer, Pdf, Paper.Layout.pageSize().key()))
        throw EPrinter(QStringLiteral("L'imprimante n'imprime pas actuellement"));
}
