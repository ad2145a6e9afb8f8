/*
 * Drives the main window's print command end to end inside a voucher session. It checks the
 * confirmation and error boxes, the log written in the session folder, the window's frames and
 * height around the print, and the page output. The printer list, output file, print observer and
 * print-system time bound are test hooks, set in init or in a test and reset in cleanup. Each test
 * therefore starts from one list with a default printer and a fresh PDF path. The observer runs
 * while the page is being made, so tests can read the window as it was printed.
 */
#include "PdfProbe.h"
#include "SilentScheduler.h"
#include "VoucherSession.h"
#include "forms/FormPrint.h"
#include "printing/CupsConnection.h"
#include "printing/PrinterList.h"
#include "qm32_ini.h"

#include <QFile>
#include <QTest>
#include <QTimer>

namespace {

// One print's inputs. The log keeps them as a section named by Date, holding a key of the patient
// followed by the birth date in brackets, whose value is Product.
struct TLogEntry {
    QString Date;
    QString Patient;
    QString Birth;
    QString Product;
};

// Every TCustomEdit on Form1 in component order, edits and memos alike.
QList<TCustomEdit*> Fields() {
    QList<TCustomEdit*> Found;
    for (int I = 0; I < Form1->ComponentCount(); ++I)
        if (auto* Field = dynamic_cast<TCustomEdit*>(Form1->Components(I)))
            Found << Field;
    return Found;
}

QList<TBorderStyle> Frames() {
    QList<TBorderStyle> Styles;
    for (TCustomEdit* Field : Fields())
        Styles << Field->BorderStyle();
    return Styles;
}

// All thirteen field frames in one style, matching the count that Frames returns.
QList<TBorderStyle> AllFrames(TBorderStyle Style) {
    return QList<TBorderStyle>(13, Style);
}

// Only the four fields the log uses are set; the others keep their design texts.
void Fill(const TLogEntry& Entry) {
    Form1->Edit_date->SetText(Entry.Date);
    Form1->edit_patient->SetText(Entry.Patient);
    Form1->edit_DDN->SetText(Entry.Birth);
    Form1->Edit_spe->SetText(Entry.Product);
}

// Returns the trimmed section header lines, or an empty list when the file cannot be opened, so a
// missing log compares equal to no sections.
QStringList Sections(const QString& File) {
    QFile Log(File);
    if (!Log.open(QIODevice::ReadOnly))
        return {};
    QStringList Found;
    for (const QString& Line : QString::fromUtf8(Log.readAll()).split(u'\n'))
        if (Line.startsWith(u'['))
            Found << Line.trimmed();
    return Found;
}

} // namespace

// Lets QTest data columns hold lists of entries.
Q_DECLARE_METATYPE(TLogEntry)

class TstPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cancelChangesNothing();
    void ctrlPFromAField_data();
    void ctrlPFromAField();
    void noDefaultPrinterComesBeforeTheConfirmation_data();
    void noDefaultPrinterComesBeforeTheConfirmation();
    void logEntries_data();
    void logEntries();
    void unwritableLogPrintsNothing_data();
    void unwritableLogPrintsNothing();
    void windowAsPrintedAndAfter_data();
    void windowAsPrintedAndAfter();
    void pageIsTheClientArea();
    void failedPrintRestoresTheWindow_data();
    void failedPrintRestoresTheWindow();
    void printIgnoresAnotherWhileItRuns_data();
    void printIgnoresAnotherWhileItRuns();

private:
    // One temporary folder for the whole test case, holding the path of the absent scheduler and
    // the PDF output.
    QTemporaryDir FOut;
    QString FPdf;
};

void TstPrint::initTestCase() {
    // No scheduler behind the printers: a job sent to one is not taken.
    qputenv("CUPS_SERVER", FOut.filePath(QStringLiteral("no-scheduler.sock")).toLocal8Bit());
}

void TstPrint::init() {
    SetPrintersForTests(std::nullopt);
    // The default is given in lower case while the list spells it with capitals;
    // cancelChangesNothing checks that the confirmation uses the list's spelling.
    SetPrintersForTests(TPrinterChoice{{QStringLiteral("Bureau"), QStringLiteral("PDF-Vorlex")},
                                       QStringLiteral("pdf-vorlex")});
    FPdf = FOut.filePath(QStringLiteral("page.pdf"));
    // Removed so that any file found after a test was made by that test.
    QFile::remove(FPdf);
    SetPrintOutputFileForTests(FPdf);
}

void TstPrint::cleanup() {
    // Every hook goes back to its default, so no test sees another test's observer, output file,
    // printers or time bound.
    SetPrintObserverForTests(nullptr);
    SetPrintOutputFileForTests(QString());
    SetPrintersForTests(std::nullopt);
    SetCupsTimeBoundForTests(std::nullopt);
}

void TstPrint::cancelChangesNothing() {
    TVoucherSession Session;
    Session.ConfirmAnswer = mrCancel;
    Form1->chk_encadrer->SetChecked(false);
    // The click handler is called directly because setting the tick does not apply it. Here the
    // frames are removed, and a cancelled print must not bring them back.
    Form1->chk_encadrerClick(nullptr);
    Form1->edit_patient->SetFocus();
    const int Height = Form1->Height();

    Session.Run([] { Form1->ImprimerExecute(nullptr); });

    QCOMPARE(Session.Boxes.size(), 1);
    const TMessageBoxRecord& Box = Session.Boxes.first();
    QCOMPARE(Box.Type, mtConfirmation);
    // The printer as the list spells it.
    QCOMPARE(Box.Text, QStringLiteral("IMPRIMER LE DOCUMENT => PDF-Vorlex"));
    QCOMPARE(Box.Buttons, (TMsgDlgButtons{mbOK, mbCancel}));
    QVERIFY(!QFile::exists(Session.FilePath(QStringLiteral("vorlex.log"))));
    QVERIFY(!QFile::exists(FPdf));
    QCOMPARE(Frames(), AllFrames(bsNone));
    QVERIFY(Form1->edit_patient->Focused());
    QCOMPARE(Form1->Height(), Height);
    // A cancel leaves no log and no page, keeps focus and height, and the application keeps
    // running.
    QVERIFY(!Session.App().Terminated());
}

void TstPrint::ctrlPFromAField_data() {
    QTest::addColumn<QString>("Name");
    QTest::newRow("edit box") << QStringLiteral("edit_matricule");
    QTest::newRow("memo") << QStringLiteral("edit_med");
    QTest::newRow("lower memo") << QStringLiteral("edit_med2");
}

void TstPrint::ctrlPFromAField() {
    QFETCH(QString, Name);
    TVoucherSession Session;
    Session.ConfirmAnswer = mrCancel;
    auto* Field = dynamic_cast<TCustomEdit*>(Form1->FindComponent(Name));
    QVERIFY(Field != nullptr);
    Field->SetFocus();
    const QString Text = Field->Text();
    // Ctrl+P pressed in a field starts the print instead of reaching the field: one confirmation
    // appears and the text is unchanged, memos included.
    QTest::keyClick(Field->Widget(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(Session.BoxesOf(mtConfirmation).size(), 1);
    QCOMPARE(Field->Text(), Text);
}

void TstPrint::noDefaultPrinterComesBeforeTheConfirmation_data() {
    QTest::addColumn<QStringList>("Names");
    QTest::addColumn<QString>("Default");
    // Each row lacks a usable default: no printer at all, no default set, or a default name
    // missing from the list.
    QTest::newRow("no printer installed") << QStringList() << QString();
    QTest::newRow("printers but no default") << QStringList{QStringLiteral("Bureau")} << QString();
    QTest::newRow("default not in the list")
        << QStringList{QStringLiteral("Bureau")} << QStringLiteral("Parti");
}

void TstPrint::noDefaultPrinterComesBeforeTheConfirmation() {
    QFETCH(QStringList, Names);
    QFETCH(QString, Default);
    SetPrintersForTests(std::nullopt);
    SetPrintersForTests(TPrinterChoice{Names, Default});
    TVoucherSession Session;

    Session.Run([] { Form1->ImprimerExecute(nullptr); });

    // Only the error box appears, because the check runs before the confirmation. Nothing is
    // written, and the frames keep their design style.
    QCOMPARE(Session.Boxes.size(), 1);
    QCOMPARE(Session.Boxes.first().Type, mtError);
    QCOMPARE(Session.Boxes.first().Text,
             QStringLiteral("Aucune imprimante par défaut sélectionnée"));
    QVERIFY(!QFile::exists(Session.FilePath(QStringLiteral("vorlex.log"))));
    QVERIFY(!QFile::exists(FPdf));
    QCOMPARE(Frames(), AllFrames(bsSingle));
    QVERIFY(!Session.App().Terminated());
}

void TstPrint::logEntries_data() {
    QTest::addColumn<QList<TLogEntry>>("Prints");
    QTest::addColumn<QStringList>("Sections");
    QTest::addColumn<QList<TLogEntry>>("Expected");

    const TLogEntry Design{QStringLiteral("Date de prescritpion"), QStringLiteral("Nom du patient"),
                           QStringLiteral("Date de naissance"), QStringLiteral("VAXIGRIP")};
    QTest::newRow("design texts") << QList<TLogEntry>{Design}
                                  << QStringList{QStringLiteral("[Date de prescritpion]")}
                                  << QList<TLogEntry>{Design};

    const TLogEntry First{QStringLiteral("12/10/2015"), QStringLiteral("DUPONT Jean"),
                          QStringLiteral("01/02/1940"), QStringLiteral("VAXIGRIP")};
    TLogEntry Again = First;
    Again.Product = QStringLiteral("INFLUVAC");
    // Same date, patient and birth date: the second print overwrites the first key, so only its
    // product is read back.
    QTest::newRow("same patient and date replace")
        << QList<TLogEntry>{First, Again} << QStringList{QStringLiteral("[12/10/2015]")}
        << QList<TLogEntry>{Again};

    TLogEntry Later = Again;
    Later.Date = QStringLiteral("13/10/2015");
    QTest::newRow("other date adds a section")
        << QList<TLogEntry>{First, Later}
        << QStringList{QStringLiteral("[12/10/2015]"), QStringLiteral("[13/10/2015]")}
        << QList<TLogEntry>{First, Later};

    TLogEntry Other = First;
    Other.Birth = QStringLiteral("03/04/1950");
    Other.Product = QStringLiteral("INFLUVAC");
    // The birth date is part of the key, so the same patient on the same day with another birth
    // date gets a second key.
    QTest::newRow("other birth date adds a key")
        << QList<TLogEntry>{First, Other} << QStringList{QStringLiteral("[12/10/2015]")}
        << QList<TLogEntry>{First, Other};

    TLogEntry Upper = Again;
    Upper.Patient = QStringLiteral("dupont jean");
    Upper.Date = QStringLiteral("12/10/2015");
    // Keys match without regard to letter case, so the lower-case name replaces the first entry,
    // and reading it with that spelling returns the new product.
    QTest::newRow("names match without letter case")
        << QList<TLogEntry>{First, Upper} << QStringList{QStringLiteral("[12/10/2015]")}
        << QList<TLogEntry>{Upper};

    const TLogEntry Broken{QStringLiteral("12/10/2015"), QStringLiteral("A\n[Faux]"),
                           QStringLiteral("x"), QStringLiteral("V")};
    // A line break in the patient name must not open a new section: the log keeps one section, and
    // the first entry still reads back.
    QTest::newRow("line break in a name stays in its entry")
        << QList<TLogEntry>{First, Broken} << QStringList{QStringLiteral("[12/10/2015]")}
        << QList<TLogEntry>{First};
}

void TstPrint::logEntries() {
    QFETCH(QList<TLogEntry>, Prints);
    QFETCH(QStringList, Sections);
    QFETCH(QList<TLogEntry>, Expected);

    // One folder shared by every print of the row, so each session writes to the same log.
    QTemporaryDir Folder;
    const QString Log = Folder.filePath(QStringLiteral("vorlex.log"));
    for (const TLogEntry& Print : Prints) {
        // Each print ends its run: a new run for the next one.
        TVoucherSession Session(Folder.path());
        Fill(Print);
        Session.Run([] { Form1->ImprimerExecute(nullptr); });
        QCOMPARE(Session.BoxesOf(mtError).size(), 0);
        // A successful print ends the application, which is why each print needs its own session.
        QVERIFY(Session.App().Terminated());
    }

    // The leading :: selects the file helper, because the fetched column has the same name.
    QCOMPARE(::Sections(Log), Sections);
    for (const TLogEntry& Entry : Expected)
        QCOMPARE(ReadIniString(Entry.Date,
                               Entry.Patient + QStringLiteral(" (") + Entry.Birth + u')',
                               QStringLiteral("<absent>"), Log),
                 Entry.Product);
}

void TstPrint::unwritableLogPrintsNothing_data() {
    QTest::addColumn<bool>("MissingFolder");
    QTest::newRow("program folder gone") << true;
    QTest::newRow("log file read-only") << false;
}

void TstPrint::unwritableLogPrintsNothing() {
    QFETCH(bool, MissingFolder);
    QTemporaryDir Base;
    QString Folder = Base.path();
    if (MissingFolder) {
        // A subfolder that is never created, so the log cannot be written there.
        Folder += QStringLiteral("/Programme Vorlex");
    } else {
        QFile Log(Base.filePath(QStringLiteral("vorlex.log")));
        QVERIFY(Log.open(QIODevice::WriteOnly));
        Log.write("[x]\ny=z\n");
        Log.close();
        // Read-only permissions on an existing log make the write fail.
        QVERIFY(Log.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                   QFileDevice::ReadOther));
    }
    TVoucherSession Session(Folder);
    const int Height = Form1->Height();

    Session.Run([] { Form1->ImprimerExecute(nullptr); });

    // The confirmation comes first and the write error second. The log is written after the
    // confirmation and before the page, and a failed write stops the print with the window and
    // application unchanged.
    QCOMPARE(Session.Boxes.size(), 2);
    QCOMPARE(Session.Boxes.at(0).Type, mtConfirmation);
    QCOMPARE(Session.Boxes.at(1).Type, mtError);
    QCOMPARE(Session.Boxes.at(1).Text,
             QStringLiteral("Impossible d'écrire dans ") + Folder + QStringLiteral("/vorlex.log"));
    QVERIFY(!QFile::exists(FPdf));
    QCOMPARE(Frames(), AllFrames(bsSingle));
    QCOMPARE(Form1->Height(), Height);
    QVERIFY(!Session.App().Terminated());
}

void TstPrint::windowAsPrintedAndAfter_data() {
    QTest::addColumn<int>("StartHeight");
    QTest::addColumn<bool>("Framed");
    QTest::addColumn<bool>("CloseAfterPrint");
    // How far a window manager moves the unfolded window up to keep it on
    // the screen.
    QTest::addColumn<int>("MovedUp");
    // The rows vary the start height, the frame tick and the close option; each must end with the
    // start height restored and the frames back on.
    QTest::newRow("design height, frames on") << 730 << true << true << 0;
    QTest::newRow("frames off before") << 730 << false << true << 0;
    QTest::newRow("taller window") << 900 << true << true << 0;
    QTest::newRow("shorter window, close option off") << 500 << true << false << 0;
    QTest::newRow("moved up while unfolded") << 730 << true << true << 120;
}

void TstPrint::windowAsPrintedAndAfter() {
    QFETCH(int, StartHeight);
    QFETCH(bool, Framed);
    QFETCH(bool, CloseAfterPrint);
    QFETCH(int, MovedUp);

    TVoucherSession Session;
    Form1->SetHeight(StartHeight);
    Form1->SetLeft(40);
    Form1->SetTop(200);
    Form1->chk_encadrer->SetChecked(Framed);
    Form1->chk_encadrerClick(nullptr);
    Form1->chk_PrintAndClose->SetChecked(CloseAfterPrint);
    Form1->edit_matricule->SetText(QStringLiteral("1 40 02 75 123 456 78"));
    Form1->edit_patient->SetFocus();

    QList<TBorderStyle> PrintedFrames;
    bool MatriculeFocused = false;
    int SelLength = -1;
    int PrintedHeight = 0;
    int PrintedClientHeight = 0;
    // The observer runs while the page is made. It records the window as printed and, in the last
    // row, moves it up as a window manager might, so the test can check that the saved position is
    // the one from before the print.
    SetPrintObserverForTests([&](TForm* Form) {
        PrintedFrames = Frames();
        MatriculeFocused = Form1->edit_matricule->Focused();
        SelLength = Form1->edit_matricule->SelLength();
        PrintedHeight = Form->Height();
        PrintedClientHeight = Form->ClientHeight();
        Form->Widget()->move(Form->Widget()->x(), Form->Widget()->y() - MovedUp);
    });

    Session.Run([] { Form1->ImprimerExecute(nullptr); });

    QCOMPARE(Session.BoxesOf(mtError).size(), 0);
    QCOMPARE(PrintedFrames, AllFrames(bsNone));
    // During the print, focus sits on edit_matricule with nothing selected, and the window is
    // unfolded to the same heights whatever it started at.
    QVERIFY(MatriculeFocused);
    QCOMPARE(SelLength, 0);
    QCOMPARE(PrintedHeight, 1111);
    QCOMPARE(PrintedClientHeight, 1081);
    // Frames back on whatever the option says, the height restored before
    // the window closed, so that the height saved is the one from before.
    QCOMPARE(Frames(), AllFrames(bsSingle));
    QCOMPARE(Form1->Height(), StartHeight);
    // The application ends in every row, including the one with the close option cleared.
    QVERIFY(Session.App().Terminated());
    // The saved geometry is four colon-separated numbers. The first two are the position set
    // above, and the fourth is the height, which must equal the start height rather than the
    // printed one.
    const QStringList Geometry =
        ReadIniString(GetProgramName(), QStringLiteral("Form1"), QString(), QString()).split(u':');
    QCOMPARE(Geometry.size(), 4);
    // The print leaves the window where it was.
    QCOMPARE(Geometry.at(0).toInt(), 40);
    QCOMPARE(Geometry.at(1).toInt(), 200);
    QCOMPARE(Geometry.at(3).toInt(), StartHeight);
    QVERIFY(QFile::exists(FPdf));
}

void TstPrint::pageIsTheClientArea() {
    if (!PdfProbe::Available())
        QSKIP("poppler-utils (pdfinfo, pdftoppm) not installed");
    TVoucherSession Session;
    QImage Screen;
    // The client area is grabbed while the page is made, so it shows exactly what was printed.
    SetPrintObserverForTests([&](TForm* Form) {
        Screen = Form->ClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    });

    Session.Run([] { Form1->ImprimerExecute(nullptr); });

    QCOMPARE(Session.BoxesOf(mtError).size(), 0);
    // The window keeps to the screen's width (the offscreen screen is
    // narrower than the window's 816 pixels); its height is the print's.
    QCOMPARE(Screen.size(), QSize(Form1->ClientWidth(), 1081));
    QCOMPARE(PdfProbe::PageCount(FPdf), 1);
    const QImage Page = PdfProbe::RenderFirstPage(FPdf);
    QVERIFY(!Page.isNull());
    // Pixels are compared only where the grab and the rendered page overlap, and none of them may
    // differ.
    QVERIFY2(PdfProbe::DifferentPixels(Screen, Page, Screen.rect().intersected(Page.rect())) == 0,
             "the page differs from the window");
}

void TstPrint::failedPrintRestoresTheWindow_data() {
    QTest::addColumn<bool>("ToPrinter");
    QTest::addColumn<bool>("SilentScheduler");
    QTest::addColumn<QString>("Message");
    // Writing to a file in a missing folder makes drawing the page fail. A printer with no
    // scheduler, or one that never answers within the time bound, does not take the job.
    QTest::newRow("page cannot be drawn")
        << false << false << QStringLiteral("Imprimante sélectionnée non valide");
    QTest::newRow("job not taken")
        << true << false << QStringLiteral("L'imprimante n'imprime pas actuellement");
    QTest::newRow("scheduler not answering")
        << true << true << QStringLiteral("L'imprimante n'imprime pas actuellement");
}

void TstPrint::failedPrintRestoresTheWindow() {
    QFETCH(bool, ToPrinter);
    QFETCH(bool, SilentScheduler);
    QFETCH(QString, Message);
    std::optional<TSilentScheduler> Scheduler;
    if (SilentScheduler) {
        Scheduler.emplace();
        QVERIFY(Scheduler->Listening());
        // The bound keeps the wait short when the scheduler accepts the connection but never
        // replies.
        SetCupsTimeBoundForTests(std::chrono::milliseconds(500));
    }
    TVoucherSession Session;
    // ToPrinter clears the output file so that the job goes to a printer instead of a file.
    SetPrintOutputFileForTests(ToPrinter ? QString()
                                         : FOut.filePath(QStringLiteral("missing/page.pdf")));
    const int Height = Form1->Height();

    Session.Run([] { Form1->ImprimerExecute(nullptr); });

    QCOMPARE(Session.BoxesOf(mtError).size(), 1);
    QCOMPARE(Session.BoxesOf(mtError).first().Text, Message);
    // The log entry is written before the print starts.
    QVERIFY(QFile::exists(Session.FilePath(QStringLiteral("vorlex.log"))));
    // After a failure the frames, height and visibility are restored, and the application keeps
    // running.
    QCOMPARE(Frames(), AllFrames(bsSingle));
    QCOMPARE(Form1->Height(), Height);
    QVERIFY(Form1->Visible());
    QVERIFY(!Session.App().Terminated());
}

void TstPrint::printIgnoresAnotherWhileItRuns_data() {
    QTest::addColumn<QString>("Way");
    QTest::newRow("Ctrl+P") << QStringLiteral("shortcut");
    QTest::newRow("caption button") << QStringLiteral("caption");
    QTest::newRow("action") << QStringLiteral("action");
}

// A second request arrives while the print processes its messages: it is
// ignored, so one confirmation, one log entry and one page.
void TstPrint::printIgnoresAnotherWhileItRuns() {
    QFETCH(QString, Way);
    TVoucherSession Session;
    bool Asked = false;
    bool AskedBeforeThePage = false;
    // Replaces the session's answering: every box is recorded and answered OK, and the first
    // confirmation also queues the second request.
    SetMessageBoxAnswerForTests([&](const TMessageBoxRecord& Box) {
        Session.Boxes << Box;
        if (Box.Type == mtConfirmation && Session.Boxes.size() == 1)
            // Runs in the message processing that follows the
            // confirmation, before the page is printed.
            QTimer::singleShot(0, [&] {
                Asked = true;
                if (Way == QLatin1String("shortcut"))
                    QTest::keyClick(Form1->Widget(), Qt::Key_P, Qt::ControlModifier);
                else if (Way == QLatin1String("caption"))
                    Form1->JvCaptionButton1->Press();
                else
                    Form1->Imprimer->Execute();
            });
        return mrOk;
    });
    // Records whether the second request had already been made when the page was drawn, showing
    // that it arrived during the print.
    SetPrintObserverForTests([&](TForm*) { AskedBeforeThePage = Asked; });

    Session.Run([] { Form1->ImprimerExecute(nullptr); });

    QVERIFY(AskedBeforeThePage);
    // A single box and a single log section show that the second request was dropped, while the
    // first print still finished and ended the application.
    QCOMPARE(Session.Boxes.size(), 1);
    QCOMPARE(Session.Boxes.first().Type, mtConfirmation);
    QCOMPARE(Sections(Session.FilePath(QStringLiteral("vorlex.log"))),
             QStringList{QStringLiteral("[Date de prescritpion]")});
    QVERIFY(QFile::exists(FPdf));
    QVERIFY(Session.App().Terminated());
}

QTEST_MAIN(TstPrint)
#include "tst_print.moc"
