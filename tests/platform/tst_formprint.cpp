#include "PdfProbe.h"
#include "core/Exceptions.h"
#include "forms/Form.h"
#include "forms/FormPrint.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

struct TBlock {
    QRect Rect;
    QColor Color;
};
Q_DECLARE_METATYPE(TBlock)

namespace {

QWidget* Filled(QWidget* Parent, const QRect& Rect, const QColor& Color) {
    auto* Widget = new QWidget(Parent);
    Widget->setGeometry(Rect);
    QPalette Palette = Widget->palette();
    Palette.setColor(QPalette::Window, Color);
    Widget->setPalette(Palette);
    Widget->setAutoFillBackground(true);
    return Widget;
}

// A form whose client area, white, sits inside a red border of Frame
// pixels that belongs to the window and not to the client area.
std::unique_ptr<TForm> MakeForm(const QSize& ClientSize, int Frame, const QList<TBlock>& Blocks) {
    auto* Window = Filled(
        nullptr, QRect(0, 0, ClientSize.width() + 2 * Frame, ClientSize.height() + 2 * Frame),
        Qt::red);
    QWidget* Client = Window;
    if (Frame > 0)
        Client = Filled(Window, QRect(QPoint(Frame, Frame), ClientSize), Qt::white);
    else {
        QPalette Palette = Window->palette();
        Palette.setColor(QPalette::Window, Qt::white);
        Window->setPalette(Palette);
    }
    for (const TBlock& Block : Blocks)
        Filled(Client, Block.Rect, Block.Color);
    auto Form = std::make_unique<TForm>(nullptr, Window, Client);
    Window->show();
    return Form;
}

} // namespace

class TstFormPrint : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pageShowsTheClientAreaAtScreenSize_data();
    void pageShowsTheClientAreaAtScreenSize();
    void unopenableOutputIsAnInvalidPrinter();

private:
    std::unique_ptr<QTemporaryDir> FDir;
};

void TstFormPrint::init() {
    if (!PdfProbe::Available())
        QSKIP("poppler-utils (pdfinfo, pdftoppm) not installed");
    FDir = std::make_unique<QTemporaryDir>();
}

void TstFormPrint::cleanup() {
    SetPrintOutputFileForTests(QString());
    FDir.reset();
}

void TstFormPrint::pageShowsTheClientAreaAtScreenSize_data() {
    QTest::addColumn<QSize>("ClientSize");
    QTest::addColumn<int>("Frame");
    QTest::addColumn<QList<TBlock>>("Blocks");

    QTest::newRow("small form at the top-left of the page")
        << QSize(300, 200) << 0
        << QList<TBlock>{{QRect(0, 0, 50, 40), Qt::blue}, {QRect(250, 150, 50, 50), Qt::green}};
    QTest::newRow("window border left out")
        << QSize(400, 300) << 40
        << QList<TBlock>{{QRect(10, 10, 30, 30), Qt::blue}, {QRect(370, 270, 30, 30), Qt::black}};
    // Wider and taller than an A4 page at 96 pixels per inch (794 x 1123):
    // the rest is cut off, nothing shrinks.
    QTest::newRow("larger than the page is cut, not shrunk")
        << QSize(900, 1200) << 0
        << QList<TBlock>{{QRect(760, 20, 30, 30), Qt::blue},
                         {QRect(20, 1080, 30, 30), Qt::green},
                         {QRect(820, 1150, 40, 40), Qt::black}};
}

void TstFormPrint::pageShowsTheClientAreaAtScreenSize() {
    QFETCH(QSize, ClientSize);
    QFETCH(int, Frame);
    QFETCH(QList<TBlock>, Blocks);

    std::unique_ptr<TForm> Form = MakeForm(ClientSize, Frame, Blocks);
    const QImage Screen =
        Form->ClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(Screen.size(), ClientSize);

    const QString Pdf = FDir->filePath(QStringLiteral("page.pdf"));
    SetPrintOutputFileForTests(Pdf);
    PrintForm(Form.get());

    QCOMPARE(PdfProbe::PageCount(Pdf), 1);
    QCOMPARE(PdfProbe::Info(Pdf, QStringLiteral("Title")), QString());
    const QImage Page = PdfProbe::RenderFirstPage(Pdf);
    QVERIFY(!Page.isNull());

    const QRect Shared = QRect(QPoint(0, 0), ClientSize).intersected(Page.rect());
    QVERIFY2(PdfProbe::DifferentPixels(Screen, Page, Shared) == 0,
             "the page differs from the client area");
    // Nothing but the client area on the page: the window's red border is
    // not printed and the rest of the page stays white.
    for (int Y = 0; Y < Page.height(); Y += 7)
        for (int X = 0; X < Page.width(); X += 7) {
            if (X < ClientSize.width() + 2 && Y < ClientSize.height() + 2)
                continue;
            QVERIFY2(Page.pixel(X, Y) == qRgb(255, 255, 255),
                     qPrintable(QStringLiteral("ink at %1,%2 outside the form").arg(X).arg(Y)));
        }
}

void TstFormPrint::unopenableOutputIsAnInvalidPrinter() {
    std::unique_ptr<TForm> Form = MakeForm(QSize(100, 100), 0, {});
    SetPrintOutputFileForTests(FDir->filePath(QStringLiteral("missing/folder/page.pdf")));
    try {
        PrintForm(Form.get());
        QFAIL("no error");
    } catch (const EPrinter& E) {
        QCOMPARE(E.Message(), QStringLiteral("Imprimante sélectionnée non valide"));
    }
}

QTEST_MAIN(TstFormPrint)
#include "tst_formprint.moc"
