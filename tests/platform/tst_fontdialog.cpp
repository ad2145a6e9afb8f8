#include "core/Exceptions.h"
#include "printing/PrinterList.h"
#include "widgets/FontDialog.h"
#include "widgets/FontFaces.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QTest>
#include <QTimer>

class TstFontDialog : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void hookAnswers_data();
    void hookAnswers();
    void printerDeviceNeedsDefaultPrinter_data();
    void printerDeviceNeedsDefaultPrinter();
    void realDialogPresetAndChoice();
    void realDialogCancelKeepsFont();
    void realDialogStylesAsTheFieldsDrawThem_data();
    void realDialogStylesAsTheFieldsDrawThem();

private:
    // Runs Answer on the dialog once it is open.
    static void AnswerDialog(const std::function<void(QFontDialog*)>& Answer);
};

void TstFontDialog::cleanup() {
    SetFontDialogAnswerForTests(nullptr);
    SetPrintersForTests(std::nullopt);
}

void TstFontDialog::AnswerDialog(const std::function<void(QFontDialog*)>& Answer) {
    QTimer::singleShot(0, [Answer] {
        auto* Dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        QVERIFY(Dialog != nullptr);
        Answer(Dialog);
    });
}

void TstFontDialog::hookAnswers_data() {
    QTest::addColumn<bool>("Ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TstFontDialog::hookAnswers() {
    QFETCH(bool, Ok);
    TFontDialog Dialog(nullptr);
    Dialog.Font.SetName("Tahoma");
    Dialog.Font.SetSize(10);
    Dialog.Font.SetStyle(fsBold);
    TFont Seen;
    SetFontDialogAnswerForTests([&](TFont& Font) {
        Seen.SetName(Font.Name());
        Seen.SetSize(Font.Size());
        Seen.SetStyle(Font.Style());
        Font.SetName("Arial");
        Font.SetSize(12);
        Font.SetStyle(fsItalic);
        return Ok;
    });
    QCOMPARE(Dialog.Execute(), Ok);
    QCOMPARE(Seen.Name(), QStringLiteral("Tahoma"));
    QCOMPARE(Seen.Size(), 10);
    QCOMPARE(Seen.Style(), fsBold);
}

void TstFontDialog::printerDeviceNeedsDefaultPrinter_data() {
    QTest::addColumn<int>("Device");
    QTest::addColumn<bool>("HasPrinter");
    QTest::addColumn<bool>("Opens");

    QTest::newRow("printer, none") << int(fdPrinter) << false << false;
    QTest::newRow("both, none") << int(fdBoth) << false << false;
    QTest::newRow("screen, none") << int(fdScreen) << false << true;
    QTest::newRow("printer, default set") << int(fdPrinter) << true << true;
}

void TstFontDialog::printerDeviceNeedsDefaultPrinter() {
    QFETCH(int, Device);
    QFETCH(bool, HasPrinter);
    QFETCH(bool, Opens);
    if (HasPrinter)
        SetPrintersForTests(TPrinterChoice{{"PDF"}, "PDF"});
    TFontDialog Dialog(nullptr);
    Dialog.Device = static_cast<TFontDialogDevice>(Device);
    bool Opened = false;
    SetFontDialogAnswerForTests([&](TFont&) {
        Opened = true;
        return true;
    });
    QString Error;
    try {
        Dialog.Execute();
    } catch (const EPrinter& E) {
        Error = E.Message();
    }
    QCOMPARE(Opened, Opens);
    QCOMPARE(Error,
             Opens ? QString() : QStringLiteral("Aucune imprimante par défaut sélectionnée"));
}

void TstFontDialog::realDialogPresetAndChoice() {
    const QStringList Families = QFontDatabase::families();
    QVERIFY(!Families.isEmpty());
    TFontDialog Dialog(nullptr);
    Dialog.Font.SetName(Families.first());
    Dialog.Font.SetSize(9);
    QFont Preset;
    QFont Chosen;
    AnswerDialog([&](QFontDialog* Box) {
        Preset = Box->currentFont();
        QFont Font(Families.last());
        Font.setPointSize(14);
        Font.setUnderline(true);
        Font.setStrikeOut(true);
        Box->setCurrentFont(Font);
        Chosen = Box->currentFont();
        Box->accept();
    });
    QVERIFY(Dialog.Execute());
    QCOMPARE(Preset.family(), Families.first());
    QCOMPARE(Preset.pointSize(), 9);
    QCOMPARE(Dialog.Font.Name(), Chosen.family());
    QCOMPARE(Dialog.Font.Size(), 14);
    QVERIFY(Dialog.Font.Style() & fsUnderline);
    QVERIFY(Dialog.Font.Style() & fsStrikeOut);
}

void TstFontDialog::realDialogCancelKeepsFont() {
    TFontDialog Dialog(nullptr);
    Dialog.Font.SetName("Tahoma");
    Dialog.Font.SetSize(10);
    AnswerDialog([](QFontDialog* Box) {
        QFont Font(Box->currentFont());
        Font.setPointSize(20);
        Box->setCurrentFont(Font);
        Box->reject();
    });
    QVERIFY(!Dialog.Execute());
    QCOMPARE(Dialog.Font.Name(), QStringLiteral("Tahoma"));
    QCOMPARE(Dialog.Font.Size(), 10);
}

void TstFontDialog::realDialogStylesAsTheFieldsDrawThem_data() {
    QTest::addColumn<QString>("Style");
    QTest::addColumn<int>("Expected");
    QTest::newRow("bold") << "Bold" << int(fsBold);
    QTest::newRow("italic") << "Italic" << int(fsItalic);
    QTest::newRow("bold italic") << "Bold Italic" << int(fsBold | fsItalic);
}

// Tahoma's bold faces are made from its regular one and weigh just under
// bold: the sample still shows them bold, as the fields will.
void TstFontDialog::realDialogStylesAsTheFieldsDrawThem() {
    QFETCH(QString, Style);
    QFETCH(int, Expected);
    const QString Regular = WineTahomaFile();
    if (!QFile::exists(Regular))
        QSKIP("fonts-wine is not installed");
    AddFontFamilyFromRegularFace(Regular);
    TFontDialog Dialog(nullptr);
    Dialog.Font.SetName("Tahoma");
    Dialog.Font.SetSize(10);
    QFont Sample;
    AnswerDialog([&](QFontDialog* Box) {
        Box->setCurrentFont(QFontDatabase::font(QStringLiteral("Tahoma"), Style, 12));
        if (auto* Edit = Box->findChild<QWidget*>(QStringLiteral("qt_fontDialog_sampleEdit")))
            Sample = Edit->font();
        Box->accept();
    });
    QVERIFY(Dialog.Execute());
    QCOMPARE(Dialog.Font.Name(), QStringLiteral("Tahoma"));
    QCOMPARE(Dialog.Font.Size(), 12);
    QCOMPARE(int(Dialog.Font.Style()), Expected);
    QCOMPARE(Sample.family(), QStringLiteral("Tahoma"));
    QCOMPARE(Sample.pointSize(), 12);
    QCOMPARE(Sample.weight(), (Expected & fsBold) ? QFont::Bold : QFont::Normal);
    QCOMPARE(Sample.italic(), (Expected & fsItalic) != 0);
}

QTEST_MAIN(TstFontDialog)
#include "tst_fontdialog.moc"
