/*
 * Tests the font dialog wrapper in two ways: through a test hook that replaces the dialog and
 * receives its font, and through the real QFontDialog, answered from a zero-delay timer once it is
 * modal. The hook cases check the preset handed over, the result of Execute, and when a printer
 * device stops the dialog. The real cases check preset and choice, cancel, bold and italic, and
 * French texts. French toolkit translations are installed once, and cleanup clears both hooks
 * after each test.
 */
#include "core/Exceptions.h"
#include "printing/PrinterList.h"
#include "widgets/FontDialog.h"
#include "widgets/FontFaces.h"
#include "widgets/FontStyleNames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QTranslator>

class TstFontDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void hookAnswers_data();
    void hookAnswers();
    void printerDeviceNeedsDefaultPrinter_data();
    void printerDeviceNeedsDefaultPrinter();
    void realDialogPresetAndChoice();
    void realDialogCancelKeepsFont();
    void realDialogStylesAsTheFieldsDrawThem_data();
    void realDialogStylesAsTheFieldsDrawThem();
    void frenchStyleNames_data();
    void frenchStyleNames();
    void realDialogSpeaksFrench();
    void realDialogOpensOnTheFieldsStyle_data();
    void realDialogOpensOnTheFieldsStyle();

private:
    // Runs Answer on the dialog once it is open.
    static void AnswerDialog(const std::function<void(QFontDialog*)>& Answer);
};

void TstFontDialog::initTestCase() {
    // The toolkit's French texts, as the program loads them.
    auto* Translator = new QTranslator(this);
    // Fails the whole case when the French catalogue is absent from Qt's translations folder,
    // since the French-text checks depend on it.
    QVERIFY(Translator->load(QStringLiteral("qtbase_fr"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(Translator);
    // Tahoma is registered only if its file exists; the tests that need it skip themselves
    // otherwise.
    if (QFile::exists(WineTahomaFile()))
        AddFontFamilyFromRegularFace(WineTahomaFile());
}

void TstFontDialog::cleanup() {
    // A hook left set would answer the next test's dialog, and a printer list left set would give
    // it a default printer.
    SetFontDialogAnswerForTests(nullptr);
    SetPrintersForTests(std::nullopt);
}

void TstFontDialog::AnswerDialog(const std::function<void(QFontDialog*)>& Answer) {
    // A zero-delay single shot fires only when an event loop runs, which is inside the dialog's
    // modal exec. So it must be scheduled before Execute, and it then finds the open dialog as the
    // active modal widget. Without one, QVERIFY leaves the lambda before Answer runs.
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

// The hook records the font it is handed, overwrites it, and returns the value Execute must give.
// Only what it saw is compared, which pins down the preset passed in for both OK and Cancel.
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

// The hook only flags that the dialog opened. With a printer device, alone or with the screen, and
// no default printer, Execute is expected to throw EPrinter with the French message before the
// hook runs; the screen alone opens regardless.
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

// Chosen is read back from the box rather than built, so the family compared is whatever name the
// box reports for the last family. Underline and strike-out must come back as style flags.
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

// Changing the size and then rejecting must leave Dialog.Font as preset, Tahoma at 10.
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
    if (!QFile::exists(WineTahomaFile()))
        QSKIP("fonts-wine is not installed");
    TFontDialog Dialog(nullptr);
    Dialog.Font.SetName("Tahoma");
    Dialog.Font.SetSize(10);
    QFont Sample;
    AnswerDialog([&](QFontDialog* Box) {
        // The face is picked by its style name at 12 points, and the sample edit, found by Qt's
        // object name, shows how the dialog draws it. Without that child, Sample stays a default
        // QFont and the family check fails.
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
    // The sample must weigh exactly QFont::Bold for the bold rows, not the face's lighter weight.
    QCOMPARE(Sample.weight(), (Expected & fsBold) ? QFont::Bold : QFont::Normal);
    QCOMPARE(Sample.italic(), (Expected & fsItalic) != 0);
}

// The rows expect Book and Regular to become Normal, Regular to drop beside a slant, weights of
// one or two words and width words to translate, and unknown words to stay as they are.
void TstFontDialog::frenchStyleNames_data() {
    QTest::addColumn<QString>("Style");
    QTest::addColumn<QString>("French");
    QTest::newRow("regular") << "Regular"
                             << "Normal";
    QTest::newRow("bold") << "Bold"
                          << "Gras";
    QTest::newRow("italic") << "Italic"
                            << "Italique";
    QTest::newRow("bold italic") << "Bold Italic"
                                 << "Gras italique";
    QTest::newRow("book") << "Book"
                          << "Normal";
    QTest::newRow("regular beside a slant") << "Regular Oblique"
                                            << "Oblique";
    QTest::newRow("two-word weight") << "Semi Bold Italic"
                                     << "Demi-gras italique";
    QTest::newRow("one-word weight") << "ExtraLight"
                                     << "Extra-léger";
    QTest::newRow("width and weight") << "Condensed Bold Oblique"
                                      << "Condensé gras oblique";
    QTest::newRow("a foundry's word") << "Bold SC"
                                      << "Gras SC";
    QTest::newRow("no style word") << "W3"
                                   << "W3";
}

void TstFontDialog::frenchStyleNames() {
    QFETCH(QString, Style);
    QFETCH(QString, French);
    QCOMPARE(FrenchFontStyleName(Style), French);
}

namespace {

// What Qt or a font would show in English in the dialog, as whole words.
const QStringList EnglishWords{
    "Regular", "Bold",      "Italic",    "Book",        "Light",     "Medium", "Thin",
    "Black",   "Heavy",     "Condensed", "Expanded",    "SemiBold",  "Font",   "Size",
    "Effects", "Strikeout", "Underline", "Sample",      "Writing",   "System", "Select",
    "Cancel",  "Any",       "Greek",     "Cyrillic",    "Hebrew",    "Arabic", "Japanese",
    "Korean",  "Chinese",   "Symbol",    "Traditional", "Simplified"};

// Drops & mnemonic markers, so "&Bold" still counts, then splits on each run of non-word
// characters and keeps only whole words from EnglishWords, so "Boldface" gives nothing.
QStringList EnglishWordsIn(const QString& Text) {
    QStringList Found;
    for (const QString& Word : QString(Text).remove(u'&').split(
             QRegularExpression(QStringLiteral("[^\\w]+")), Qt::SkipEmptyParts))
        if (EnglishWords.contains(Word))
            Found << Word;
    return Found;
}

// The style list as the dialog shows it now.
QListView* StyleList(QFontDialog* Dialog) {
    // The style list is told apart from the family and size lists by its first row being one of
    // the current family's database styles. This relies on the model holding those names, with any
    // translation done at display. No match gives nullptr.
    const QStringList Styles = QFontDatabase::styles(Dialog->currentFont().family());
    for (QListView* View : Dialog->findChildren<QListView*>()) {
        const QAbstractItemModel* Model = View->model();
        if (Model->rowCount() > 0 && Styles.contains(Model->index(0, 0).data().toString()))
            return View;
    }
    return nullptr;
}

// Reads rows through the view's delegate, cast to QStyledItemDelegate, so the result is the text
// as drawn, which can differ from the model's data.
QStringList ShownStyles(QListView* View) {
    QStringList Shown;
    auto* Delegate = qobject_cast<QStyledItemDelegate*>(View->itemDelegate());
    for (int Row = 0; Row < View->model()->rowCount(); ++Row)
        Shown << Delegate->displayText(View->model()->index(Row, 0).data(), QLocale());
    return Shown;
}

// Every text of the dialog but the font families' own names.
QStringList DialogTexts(QFontDialog* Dialog, QListView* Styles) {
    QStringList Texts{Dialog->windowTitle()};
    for (const QLabel* Label : Dialog->findChildren<QLabel*>())
        Texts << Label->text();
    for (const QAbstractButton* Button : Dialog->findChildren<QAbstractButton*>())
        Texts << Button->text() << Button->toolTip();
    for (const QGroupBox* Box : Dialog->findChildren<QGroupBox*>())
        Texts << Box->title();
    for (const QComboBox* Combo : Dialog->findChildren<QComboBox*>())
        for (int I = 0; I < Combo->count(); ++I)
            Texts << Combo->itemText(I);
    // A line edit counts only when it holds the current style, translated or raw, which keeps the
    // family and size edits out of the check.
    const QString Current = Styles->currentIndex().data().toString();
    for (const QLineEdit* Edit : Dialog->findChildren<QLineEdit*>())
        if (Edit->text() == FrenchFontStyleName(Current) || Edit->text() == Current)
            Texts << Edit->text();
    return Texts + ShownStyles(Styles);
}

} // namespace

// Every text of the dialog reads French, for every family and its styles.
void TstFontDialog::realDialogSpeaksFrench() {
    // Without Tahoma the dialog opens on the first family, and the final style comparison is
    // skipped.
    const bool HasTahoma = QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
    TFontDialog Dialog(nullptr);
    Dialog.Font.SetName(HasTahoma ? "Tahoma" : QFontDatabase::families().first());
    Dialog.Font.SetSize(10);
    QStringList English;
    QStringList TahomaStyles;
    AnswerDialog([&](QFontDialog* Box) {
        // Every installed family is selected in the one open dialog. Families whose style list is
        // not found are passed over, and each hit is recorded as "Family: text" for the failure
        // message.
        for (const QString& Family : QFontDatabase::families()) {
            Box->setCurrentFont(QFont(Family, 10));
            QListView* Styles = StyleList(Box);
            if (Styles == nullptr)
                continue;
            if (Family == QLatin1String("Tahoma"))
                TahomaStyles = ShownStyles(Styles);
            for (const QString& Text : DialogTexts(Box, Styles))
                if (!EnglishWordsIn(Text).isEmpty())
                    English << Family + QStringLiteral(": ") + Text;
        }
        Box->reject();
    });
    Dialog.Execute();
    // Texts shared by all families, such as button labels, would otherwise be reported once per
    // family.
    English.removeDuplicates();
    QVERIFY2(English.isEmpty(), qPrintable(English.join(QStringLiteral(" | "))));
    if (HasTahoma)
        QCOMPARE(TahomaStyles, (QStringList{"Normal", "Gras", "Italique", "Gras italique"}));
}

void TstFontDialog::realDialogOpensOnTheFieldsStyle_data() {
    QTest::addColumn<int>("Style");
    QTest::addColumn<QString>("Shown");
    QTest::newRow("plain") << 0 << "Normal";
    QTest::newRow("bold") << int(fsBold) << "Gras";
    QTest::newRow("italic") << int(fsItalic) << "Italique";
    QTest::newRow("bold italic") << int(fsBold | fsItalic) << "Gras italique";
}

// With the French texts the dialog names the field font's style "Gras",
// which no face carries: it still opens on the field's face.
void TstFontDialog::realDialogOpensOnTheFieldsStyle() {
    QFETCH(int, Style);
    QFETCH(QString, Shown);
    if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        QSKIP("fonts-wine is not installed");
    TFontDialog Dialog(nullptr);
    Dialog.Font.SetName("Tahoma");
    Dialog.Font.SetSize(10);
    Dialog.Font.SetStyle(static_cast<TFontStyles>(Style));
    QString Current;
    AnswerDialog([&](QFontDialog* Box) {
        if (QListView* Styles = StyleList(Box))
            Current = ShownStyles(Styles).value(Styles->currentIndex().row());
        Box->accept();
    });
    QVERIFY(Dialog.Execute());
    QCOMPARE(Current, Shown);
    // Accepting without changes must hand back exactly the preset flags, plain 0 included.
    QCOMPARE(int(Dialog.Font.Style()), Style);
}

QTEST_MAIN(TstFontDialog)
#include "tst_fontdialog.moc"
