/*
 * Tests printing a form to PDF. Forms of coloured child widgets are printed with PrintForm into a
 * file set by a test hook, and the page, read back through PdfProbe, is compared pixel for pixel
 * with a screen grab. The cases check that only the client area prints, cut rather than shrunk;
 * that an unopenable output raises EPrinter; that carets and selections stay off the page and
 * remain in the fields; and that PrintPage cuts at the printable area.
 */
#include "PdfProbe.h"
#include "core/Exceptions.h"
#include "forms/Form.h"
#include "forms/FormPrint.h"
#include "printing/PrintPage.h"
#include "widgets/ClientImage.h"
#include "widgets/Edit.h"

#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

// One coloured child widget of a test form, in client-area coordinates. It is a metatype so that
// lists of them can be a data column.
struct TBlock {
    QRect Rect;
    QColor Color;
};
Q_DECLARE_METATYPE(TBlock)

namespace {

// A widget at Rect in its parent's coordinates, painted Color by auto-filling its background; with
// no parent it is a top-level window.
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
    // The window is the client size plus Frame on each side: 400 x 300 with Frame 40 gives 480 x
    // 380, red until the client covers its middle.
    auto* Window = Filled(
        nullptr, QRect(0, 0, ClientSize.width() + 2 * Frame, ClientSize.height() + 2 * Frame),
        Qt::red);
    QWidget* Client = Window;
    // With no frame the window is itself the client area and turns white.
    if (Frame > 0)
        Client = Filled(Window, QRect(QPoint(Frame, Frame), ClientSize), Qt::white);
    else {
        QPalette Palette = Window->palette();
        Palette.setColor(QPalette::Window, Qt::white);
        Window->setPalette(Palette);
    }
    for (const TBlock& Block : Blocks)
        Filled(Client, Block.Rect, Block.Color);
    // Window and client are handed over separately, so the print can be checked to hold the client
    // alone.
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
    void noCaretNorSelectionOnThePage();
    void pageIsCutAtThePrintableArea_data();
    void pageIsCutAtThePrintableArea();

private:
    // Made in init and dropped in cleanup, so each test writes into a fresh folder.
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
    // The client area as painted, the reference for the page; its size proves the form was built
    // as asked.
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

    // Only the part on the page is compared: for the 900 x 1200 row that is 794 x 1123, and the
    // rest must be gone, not shrunk in.
    const QRect Shared = QRect(QPoint(0, 0), ClientSize).intersected(Page.rect());
    QVERIFY2(PdfProbe::DifferentPixels(Screen, Page, Shared) == 0,
             "the page differs from the client area");
    // Nothing but the client area on the page: the window's red border is
    // not printed and the rest of the page stays white.
    for (int Y = 0; Y < Page.height(); Y += 7)
        for (int X = 0; X < Page.width(); X += 7) {
            // Two pixels past the client area's right and bottom edges are allowed for blur; every
            // seventh pixel each way is checked.
            if (X < ClientSize.width() + 2 && Y < ClientSize.height() + 2)
                continue;
            QVERIFY2(Page.pixel(X, Y) == qRgb(255, 255, 255),
                     qPrintable(QStringLiteral("ink at %1,%2 outside the form").arg(X).arg(Y)));
        }
}

void TstFormPrint::unopenableOutputIsAnInvalidPrinter() {
    std::unique_ptr<TForm> Form = MakeForm(QSize(100, 100), 0, {});
    // A path inside folders that do not exist cannot be opened. EPrinter with the French
    // invalid-printer message is expected, and no error at all fails the test.
    SetPrintOutputFileForTests(FDir->filePath(QStringLiteral("missing/folder/page.pdf")));
    try {
        PrintForm(Form.get());
        QFAIL("no error");
    } catch (const EPrinter& E) {
        QCOMPARE(E.Message(), QStringLiteral("Imprimante sélectionnée non valide"));
    }
}

namespace {

// What printing must leave unchanged in a field: selection length, caret position, focus,
// read-only state and any cursor shape set.
struct TEditState {
    int SelLength;
    int Position;
    bool Focused;
    bool ReadOnly;
    bool CustomCursor;
    Qt::CursorShape Cursor;
    bool operator==(const TEditState& Other) const {
        return SelLength == Other.SelLength && Position == Other.Position &&
               Focused == Other.Focused && ReadOnly == Other.ReadOnly &&
               CustomCursor == Other.CustomCursor && Cursor == Other.Cursor;
    }
};

TEditState StateOf(TCustomEdit* Edit) {
    QWidget* Widget = Edit->Widget();
    int Position = 0;
    bool ReadOnly = false;
    if (auto* Line = qobject_cast<QLineEdit*>(Widget)) {
        Position = Line->cursorPosition();
        ReadOnly = Line->isReadOnly();
    } else {
        auto* Memo = qobject_cast<QPlainTextEdit*>(Widget);
        Position = Memo->textCursor().position();
        // A memo with a zero cursor width also counts as read-only, so a caret hidden that way and
        // left hidden shows as a change.
        ReadOnly = Memo->isReadOnly() || Memo->cursorWidth() == 0;
    }
    return {Edit->SelLength(),
            Position,
            Widget->hasFocus(),
            ReadOnly,
            Widget->testAttribute(Qt::WA_SetCursor),
            Widget->cursor().shape()};
}

// One pixel format, so grabs and ClientImage compare equal by value.
QImage Rgb(const QPixmap& Pixmap) {
    return Pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// A field with selected text and a field with the caret print as fields
// with neither, pixel for pixel, and stay as they were.
void TstFormPrint::noCaretNorSelectionOnThePage() {
    auto* Window = Filled(nullptr, QRect(0, 0, 420, 200), Qt::white);
    TForm Form(nullptr, Window);
    auto* Selected = new TEdit(&Form);
    auto* Memo = new TMemo(&Form);
    auto* Focused = new TEdit(&Form);
    auto* Backwards = new TEdit(&Form);
    const QList<TCustomEdit*> Fields{Selected, Memo, Focused, Backwards};
    const QStringList Texts{QStringLiteral("DUPONT Jean"), QStringLiteral("Ligne une\nLigne deux"),
                            QStringLiteral("1 40 02 75 123 456 78"), QStringLiteral("VAXIGRIP")};
    for (int I = 0; I < Fields.size(); ++I) {
        Fields[I]->SetParent(&Form);
        // Fields stack 45 pixels apart; the second one, the memo, is 40 high for its two lines.
        Fields[I]->SetBounds(10, 10 + I * 45, 250, I == 1 ? 40 : 20);
        Fields[I]->SetText(Texts[I]);
    }
    Selected->SetCursor(crSizeNS);
    // Where nothing has a caret nor a frame: the focus for the reference.
    auto* Elsewhere = new QWidget(Window);
    Elsewhere->setGeometry(400, 180, 10, 10);
    Elsewhere->setFocusPolicy(Qt::StrongFocus);
    Window->show();
    Window->activateWindow();
    // Focus and selection behave as on a real screen only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(Window));
    // An edit box that loses the focus drops its selection: select in
    // boxes that do not have it.
    Elsewhere->setFocus();
    Selected->SetSelLength(6);
    Memo->SetSelLength(12);
    // Selects five characters backwards from 8: the selection starts at 3 with the cursor there,
    // which StateOf records as the position.
    static_cast<QLineEdit*>(Backwards->Widget())->setSelection(8, -5);
    // The focus moves to Focused only after the selections are made, so it shows a caret and
    // selects nothing.
    Focused->SetFocus();
    Focused->SetSelLength(0);
    QList<TEditState> Before;
    for (TCustomEdit* Field : Fields)
        Before << StateOf(Field);
    const QImage Shown = Rgb(Window->grab());

    const QImage Printed = Rgb(ClientImage(Window));
    const QString Pdf = FDir->filePath(QStringLiteral("page.pdf"));
    SetPrintOutputFileForTests(Pdf);
    PrintForm(&Form);

    for (int I = 0; I < Fields.size(); ++I)
        QVERIFY2(StateOf(Fields[I]) == Before[I], qPrintable(Texts[I]));
    QCOMPARE(static_cast<QLineEdit*>(Backwards->Widget())->selectionStart(), 3);

    // The plain reference: no selection, and the focus on Elsewhere, which draws no caret.
    for (TCustomEdit* Field : Fields)
        Field->SetSelLength(0);
    Elsewhere->setFocus();
    const QImage Plain = Rgb(Window->grab());
    // Each field showed its highlight or caret on the screen.
    for (int I = 0; I < Fields.size(); ++I) {
        const QRect Box = Fields[I]->Widget()->geometry();
        // Each field must look different with its highlight or caret, or the comparisons below
        // would prove nothing.
        QVERIFY2(Shown.copy(Box) != Plain.copy(Box), qPrintable(Texts[I]));
    }
    QVERIFY2(Printed == Plain, "the printed image differs from the plain screen");
    const QImage Page = PdfProbe::RenderFirstPage(Pdf);
    QVERIFY(!Page.isNull());
    QCOMPARE(PdfProbe::DifferentPixels(Plain, Page, Plain.rect()), 0);
}

// Margins are in points; 54, 72 and 90 are 72, 96 and 120 pixels at 96 per inch. The 900 x 1200
// picture is larger than A4's 794 x 1123, so margins cut it, while 300 x 200 fits whole.
void TstFormPrint::pageIsCutAtThePrintableArea_data() {
    QTest::addColumn<QMarginsF>("Margins");
    QTest::addColumn<QSize>("ImageSize");
    QTest::addColumn<int>("Resolution");
    // In points: 36 pt are 48 pixels at 96 pixels per inch.
    const QMarginsF Margins(36, 54, 72, 90);
    QTest::newRow("no margins: cut at the page's edge") << QMarginsF() << QSize(900, 1200) << 1200;
    QTest::newRow("margins cut the picture") << Margins << QSize(900, 1200) << 1200;
    QTest::newRow("printer resolution changes nothing") << Margins << QSize(900, 1200) << 300;
    QTest::newRow("smaller picture keeps its size") << Margins << QSize(300, 200) << 600;
}

void TstFormPrint::pageIsCutAtThePrintableArea() {
    QFETCH(QMarginsF, Margins);
    QFETCH(QSize, ImageSize);
    QFETCH(int, Resolution);
    QPixmap Image(ImageSize);
    Image.fill(Qt::black);
    const QPageLayout Layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, Margins,
                             QPageLayout::Point);

    const QByteArray Bytes = PrintPage(Image, 96, Layout, Resolution);

    QVERIFY(!Bytes.isEmpty());
    const QString Pdf = FDir->filePath(QStringLiteral("cut.pdf"));
    QFile File(Pdf);
    QVERIFY(File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size());
    File.close();
    QCOMPARE(PdfProbe::PageCount(Pdf), 1);
    const QImage Page = PdfProbe::RenderFirstPage(Pdf);
    QCOMPARE(Page.size(), QSize(794, 1123));
    const QRect Printable = Layout.paintRectPixels(96);
    // The picture sits at the printable area's top-left and is cut to it. With the margins rows,
    // 900 x 1200 becomes about 650 x 931 at (48, 72), while 300 x 200 stays whole there.
    const QRect Ink = QRect(Printable.topLeft(), ImageSize).intersected(Printable);
    // Edges may blur by a pixel.
    const QRect Inside = Ink.adjusted(2, 2, -2, -2);
    const QRect Near = Ink.adjusted(-2, -2, 2, 2);
    // Checks every third pixel: near black inside the ink shrunk by two, near white outside it
    // grown by two; the band between is not checked.
    for (int Y = 0; Y < Page.height(); Y += 3)
        for (int X = 0; X < Page.width(); X += 3) {
            const int Grey = qGray(Page.pixel(X, Y));
            if (Inside.contains(X, Y))
                QVERIFY2(Grey < 32, qPrintable(QStringLiteral("no ink at %1,%2").arg(X).arg(Y)));
            else if (!Near.contains(X, Y))
                QVERIFY2(Grey > 223, qPrintable(QStringLiteral("ink at %1,%2").arg(X).arg(Y)));
        }
}

QTEST_MAIN(TstFormPrint)
#include "tst_formprint.moc"
