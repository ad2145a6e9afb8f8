#include "forms/FormPrint.h"

#include "core/Exceptions.h"
#include "forms/Form.h"
#include "printing/PrinterList.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace {

QString& PrintOutputFile() {
    static QString FileName;
    return FileName;
}

std::function<void(TForm*)>& PrintObserver() {
    static std::function<void(TForm*)> Observer;
    return Observer;
}

// The client area as shown: the background colour first, then the widgets
// at one image pixel per screen pixel.
QPixmap ClientImage(TForm* Form) {
    QWidget* Client = Form->ClientWidget();
    QPixmap Image(Client->size());
    Image.fill(Client->palette().color(Client->backgroundRole()));
    QPainter Painter(&Image);
    Painter.drawPixmap(QRect(QPoint(0, 0), Client->size()), Client->grab());
    return Image;
}

std::unique_ptr<QPrinter> OpenPrinter() {
    if (!PrintOutputFile().isEmpty()) {
        auto Printer = std::make_unique<QPrinter>(QPrinterInfo(), QPrinter::HighResolution);
        Printer->setOutputFormat(QPrinter::PdfFormat);
        Printer->setOutputFileName(PrintOutputFile());
        return Printer;
    }
    // A QPrinter without a printer behind it silently writes a PDF file
    // instead: insist on the named printer.
    const QPrinterInfo Info = QPrinterInfo::printerInfo(CurrentPrinterName());
    if (Info.isNull())
        throw EPrinter(QStringLiteral("Imprimante sélectionnée non valide"));
    auto Printer = std::make_unique<QPrinter>(Info, QPrinter::HighResolution);
    if (!Printer->isValid() || Printer->outputFormat() != QPrinter::NativeFormat)
        throw EPrinter(QStringLiteral("Imprimante sélectionnée non valide"));
    return Printer;
}

// Qt's default margins would push a full-width form off the page; with none
// asked for, the page keeps only the printer's own unprintable border.
void UsePrintableArea(QPrinter& Printer) {
    Printer.setFullPage(false);
    if (!Printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point)) {
        const QPageLayout Layout = Printer.pageLayout();
        Printer.setPageMargins(Layout.minimumMargins(), Layout.units());
    }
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
    const QPixmap Image = ClientImage(Form);
    std::unique_ptr<QPrinter> Printer = OpenPrinter();
    Printer->setDocName(QString());
    Printer->setCopyCount(1);
    UsePrintableArea(*Printer);

    QPainter Painter;
    if (!Painter.begin(Printer.get()))
        throw EPrinter(QStringLiteral("Imprimante sélectionnée non valide"));
    const qreal ScaleX = qreal(Printer->logicalDpiX()) / Form->PixelsPerInch();
    const qreal ScaleY = qreal(Printer->logicalDpiY()) / Form->PixelsPerInch();
    Painter.drawPixmap(QRectF(0, 0, Image.width() * ScaleX, Image.height() * ScaleY), Image,
                       QRectF(Image.rect()));
    const bool Ended = Painter.end();
    const QPrinter::PrinterState State = Printer->printerState();
    if (!Ended || State == QPrinter::Error || State == QPrinter::Aborted)
        throw EPrinter(QStringLiteral("L'imprimante n'imprime pas actuellement"));
}
