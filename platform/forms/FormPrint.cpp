#include "forms/FormPrint.h"

#include "forms/Form.h"
#include "printing/CupsJob.h"
#include "printing/PrintPage.h"
#include "printing/PrinterErrors.h"
#include "printing/PrinterList.h"
#include "widgets/ClientImage.h"

#include <QFile>

namespace {

QString& PrintOutputFile() {
    static QString FileName;
    return FileName;
}

std::function<void(TForm*)>& PrintObserver() {
    static std::function<void(TForm*)> Observer;
    return Observer;
}

// The page is a PDF whatever the printer: the image keeps its size in
// inches at any resolution, this one only sets the page's unit.
constexpr int PageResolution = 1200;

QByteArray Page(const QPixmap& Image, int ImagePixelsPerInch, const QPageLayout& Layout) {
    const QByteArray Pdf = PrintPage(Image, ImagePixelsPerInch, Layout, PageResolution);
    if (Pdf.isEmpty())
        RaiseInvalidPrinter();
    return Pdf;
}

void WriteFile(const QString& FileName, const QByteArray& Pdf) {
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly) || File.write(Pdf) != Pdf.size() || !File.flush())
        RaiseInvalidPrinter();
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
    const int ImagePixelsPerInch = Form->PixelsPerInch();
    if (!PrintOutputFile().isEmpty()) {
        // What tests print to a file: A4 without margins, as a PDF
        // writer's own.
        const QPageLayout A4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
        WriteFile(PrintOutputFile(), Page(Image, ImagePixelsPerInch, A4));
        return;
    }
    PrintOnQueue(CurrentPrinterName(), [&](const QPageLayout& Layout) {
        return Page(Image, ImagePixelsPerInch, Layout);
    });
}
