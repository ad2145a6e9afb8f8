/*
 * Builds a voucher session from chosen command-line arguments and checks what reaches the
 * parameters window (Form2's value list) and the main window's fields. A single
 * semicolon-separated argument is split into numbered rows. With twelve or more values, the
 * thirteen fields are filled from fixed positions; with fewer, they keep their design texts. The
 * later tests open the parameters window by clicking a menu entry inside Session.Run. Zero-delay
 * timers inspect and close that modal window from within its loop, because the click returns only
 * once the window is closed.
 */
#include "VoucherSession.h"

#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QWindow>

// What the host sends on the command line ends up in the parameters window
// and, with twelve values or more, in the voucher's fields.
class TstIntake : public QObject {
    Q_OBJECT
private slots:
    void listsAndFills_data();
    void listsAndFills();
    void withoutArgumentNothingChanges_data();
    void withoutArgumentNothingChanges();
    void framesFollowTheOptionWhenAnArgumentIsPresent_data();
    void framesFollowTheOptionWhenAnArgumentIsPresent();
    void lowerFieldsAreCopiedOnce();
    void tenThousandValues();
    void parametersWindowIsModalAndClosesWithEscape();
    void parametersWindowStaysOpen_data();
    void parametersWindowStaysOpen();
    void escapeInAValueEditorOnlyEndsTheEdit();
};

namespace {

// Twelve values in host order, just enough to trigger the fill. Indexes 6 to 10 build the memo
// text, and index 11 goes to both date fields.
const QStringList Twelve = {"1234567890123", "DUPONT",    "Jean", "01/02/1950",       "601",
                            "VAXIGRIP",      "MARTIN",    "Paul", "1 rue de la Paix", "75001",
                            "Paris",         "12/12/2026"};

// Reads the thirteen fields in the same order as FilledTexts and DesignTexts: the seven upper
// fields first, then the six lower copies.
QStringList FieldTexts() {
    return {
        Form1->edit_matricule->Text(), Form1->edit_patient->Text(), Form1->edit_DDN->Text(),
        Form1->Edit_code->Text(),      Form1->Edit_spe->Text(),     Form1->Edit_date->Text(),
        Form1->edit_med->Text(),       Form1->Edit_mAT2->Text(),    Form1->Edit_PATIENT2->Text(),
        Form1->Edit_DDN2->Text(),      Form1->Edit_CODE2->Text(),   Form1->Edit_DATE2->Text(),
        Form1->edit_med2->Text()};
}

// The texts the fields show when the values V fill them.
QStringList FilledTexts(const QStringList& V) {
    // Worked with Twelve: values 6 and 7 joined by a space, then value 8, then values 9 and 10
    // joined by a space. These three lines are joined with newlines, which is why the fill test
    // expects edit_med to hold three lines.
    const QString Med = QStringList{V[6] + u' ' + V[7], V[8], V[9] + u' ' + V[10]}.join(u'\n');
    // The lower block has no counterpart to Edit_spe, so value 5 appears only once; value 11 fills
    // both date fields.
    return {V[0], V[1] + u' ' + V[2], V[3], V[4], V[5],  V[11], Med,
            V[0], V[1] + u' ' + V[2], V[3], V[4], V[11], Med};
}

// What the thirteen fields show when fewer than twelve values arrive, or none at all.
const QStringList DesignTexts = {
    "Immatriculation", "Nom du patient",       "Date de naissance", "Code Organisme",
    "VAXIGRIP",        "Date de prescritpion", "Médecin",           "Immatriculation",
    "Nom du patient",  "Date de naissance",    "Code Organisme",    "Date de prescritpion",
    "Médecin"};

// Collects the border style of every TCustomEdit on Form1 in component order; the tests expect 13
// of them, one per field.
QList<TBorderStyle> Frames() {
    QList<TBorderStyle> Styles;
    for (int I = 0; I < Form1->ComponentCount(); ++I)
        if (auto* Edit = dynamic_cast<TCustomEdit*>(Form1->Components(I)))
            Styles << Edit->BorderStyle();
    return Styles;
}

} // namespace

void TstIntake::listsAndFills_data() {
    QTest::addColumn<QString>("Argument");
    QTest::addColumn<QStringList>("Values");

    // Splitting keeps empty values and surrounding spaces, and every semicolon ends a value, so n
    // semicolons yield n+1 rows.
    QTest::newRow("a;b;;c") << "a;b;;c" << QStringList{"a", "b", "", "c"};
    QTest::newRow("spaces kept") << "a; b ;c" << QStringList{"a", " b ", "c"};
    QTest::newRow("a;") << "a;" << QStringList{"a", ""};
    QTest::newRow(";") << ";" << QStringList{"", ""};
    QTest::newRow(";a") << ";a" << QStringList{"", "a"};
    QTest::newRow("abc") << "abc" << QStringList{"abc"};
    // Ten semicolons give eleven empty rows and stay below the fill. The next row's eleven
    // semicolons give twelve empty values, which is enough to fill the fields with empty pieces.
    QTest::newRow("ten ;") << QString(10, u';') << QStringList(11, QString());
    QTest::newRow("eleven ;") << QString(11, u';') << QStringList(12, QString());
    QTest::newRow("twelve values") << Twelve.join(u';') << Twelve;
    QTest::newRow("thirteen values")
        << (Twelve + QStringList{"extra"}).join(u';') << Twelve + QStringList{"extra"};
    QStringList WithEqual = Twelve;
    WithEqual[0] = "x=y";
    // An equals sign inside a value stays in the value; the row key is still the index, as Keys
    // and Values confirm.
    QTest::newRow("value with =") << WithEqual.join(u';') << WithEqual;
    QStringList NoNames = Twelve;
    NoNames[1] = NoNames[2] = QString();
    QTest::newRow("empty names") << NoNames.join(u';') << NoNames;
    QStringList Odd = Twelve;
    Odd[1] = "Ærø\tŁódź";
    Odd[2] = "日本 Жан";
    Odd[8] = "%1 %2 rue";
    QTest::newRow("tabs, non-Latin and %") << Odd.join(u';') << Odd;
    // Eleven values is one short of the fill, so the fields keep their design texts.
    QTest::newRow("eleven values") << Twelve.mid(0, 11).join(u';') << Twelve.mid(0, 11);
}

void TstIntake::listsAndFills() {
    QFETCH(QString, Argument);
    QFETCH(QStringList, Values);
    // No folder and a single argument; rows are numbered from 0 and stored as index=value.
    TVoucherSession Session(QString(), {Argument});

    const TValueListEditor* Grid = Form2->ValueListEditor1;
    QStringList Rows;
    for (int I = 0; I < Values.size(); ++I)
        Rows << QString::number(I) + u'=' + Values.at(I);
    QCOMPARE(Grid->Strings(), Rows);
    QCOMPARE(Grid->RowCount(), Values.size());
    for (int I = 0; I < Values.size(); ++I) {
        QCOMPARE(Grid->Keys(I), QString::number(I));
        QCOMPARE(Grid->Values(I), Values.at(I));
    }
    // The fill needs at least twelve values. Values beyond the twelfth appear in the grid but not
    // in the fields.
    QCOMPARE(FieldTexts(), Values.size() >= 12 ? FilledTexts(Values) : DesignTexts);
    if (Values.size() >= 12)
        QCOMPARE(Form1->edit_med->Lines().size(), 3);
    // Intake raises no message box, whatever the argument.
    QVERIFY(Session.Boxes.isEmpty());
}

void TstIntake::withoutArgumentNothingChanges_data() {
    QTest::addColumn<QStringList>("Arguments");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("empty") << QStringList{""};
}

void TstIntake::withoutArgumentNothingChanges() {
    QFETCH(QStringList, Arguments);
    TVoucherSession Session(QString(), Arguments);
    // With no argument, or an empty one, the grid reports one row even though its string list is
    // empty.
    QCOMPARE(Form2->ValueListEditor1->RowCount(), 1);
    QVERIFY(Form2->ValueListEditor1->Strings().isEmpty());
    QCOMPARE(FieldTexts(), DesignTexts);
}

void TstIntake::framesFollowTheOptionWhenAnArgumentIsPresent_data() {
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<TBorderStyle>("Frame");
    // bsSingle is the design frame. With no argument, the show handler leaves the frames alone
    // even though the tick is cleared. With any argument, even one too short to fill the fields,
    // it applies the cleared tick and removes the frames.
    QTest::newRow("no argument: frames untouched") << QStringList{} << bsSingle;
    QTest::newRow("few values: frames set") << QStringList{"a;b"} << bsNone;
    QTest::newRow("twelve values: frames set") << QStringList{Twelve.join(u';')} << bsNone;
}

void TstIntake::framesFollowTheOptionWhenAnArgumentIsPresent() {
    QFETCH(QStringList, Arguments);
    QFETCH(TBorderStyle, Frame);
    TVoucherSession Session(QString(), Arguments);
    // Right after construction every frame is still the design one, whatever the argument.
    QCOMPARE(Frames(), QList<TBorderStyle>(13, bsSingle));
    // The tick changes without its click: only the show handler applies it.
    Form1->chk_encadrer->SetChecked(false);
    // FormShow is called directly inside Run, so the handler runs as it would when the window is
    // shown.
    Session.Run([] { Form1->FormShow(Form1); });
    QCOMPARE(Frames(), QList<TBorderStyle>(13, Frame));
}

void TstIntake::lowerFieldsAreCopiedOnce() {
    TVoucherSession Session(QString(), {Twelve.join(u';')});
    // Typing after the fill changes only the upper fields. The lower copies keep what the fill
    // gave them, which shows the copy is made once and not kept in step.
    Form1->edit_matricule->SetFocus();
    QTest::keyClicks(Form1->edit_matricule->Widget(), "999");
    QTest::keyClicks(Form1->edit_med->Widget(), "X");
    QVERIFY(Form1->edit_matricule->Text() != Twelve[0]);
    QCOMPARE(Form1->Edit_mAT2->Text(), Twelve[0]);
    QCOMPARE(Form1->edit_med2->Lines(),
             (QStringList{"MARTIN Paul", "1 rue de la Paix", "75001 Paris"}));
}

// A very long argument still becomes one row per value. The fields take only the first twelve, so
// Edit_DATE2 shows the value at index 11.
void TstIntake::tenThousandValues() {
    QStringList Values;
    for (int I = 0; I < 10000; ++I)
        Values << QStringLiteral("v%1").arg(I);
    TVoucherSession Session(QString(), {Values.join(u';')});
    QCOMPARE(Form2->ValueListEditor1->RowCount(), 10000);
    QCOMPARE(Form2->ValueListEditor1->Strings().last(), QStringLiteral("9999=v9999"));
    QCOMPARE(Form1->Edit_DATE2->Text(), QStringLiteral("v11"));
}

namespace {

// How far the window's centre lies from the main window's.
QPoint OffCentre() {
    // Frame geometry is used for both windows, so window decorations count the same way on each
    // side.
    return Form2->Widget()->frameGeometry().center() - Form1->Widget()->frameGeometry().center();
}

} // namespace

void TstIntake::parametersWindowIsModalAndClosesWithEscape() {
    // Two rows, the second keeping its equals sign. The second showing of the window checks that
    // these rows survive a close.
    TVoucherSession Session(QString(), {"a;x=y"});
    QWidget* Window = Form2->Widget();
    auto* View = Form2->ValueListEditor1->View();
    bool Shown = false;
    bool Modal = false;
    QPoint Offset;
    QRect Grid;
    int ValueWidth = 0;
    bool ClosedByEscape = false;
    bool Transient = false;
    // Reads what it needs, then closes the window whatever happens, so that
    // a failure cannot leave the modal loop running.
    QTimer::singleShot(0, [&] {
        Shown = Window->isVisible();
        Modal = QApplication::activeModalWidget() == Window;
        Transient = Window->windowHandle()->transientParent() == Form1->Widget()->windowHandle();
        Offset = OffCentre();
        Grid = View->geometry();
        ValueWidth = View->columnWidth(1);
        // Escape is sent to the grid view itself, not to an editor, so it should close the window;
        // ClosedByEscape is read right after.
        QTest::keyClick(View, Qt::Key_Escape);
        ClosedByEscape = !Window->isVisible();
        // Hide ends the modal loop whether or not Escape already did.
        Form2->Hide();
    });
    // The click shows the window modally, so Run returns only after the timer's callback has
    // hidden it.
    Session.Run([] { Form1->VoirlesparamtresenvoysparOstrane1->Click(); });
    QVERIFY(Shown);
    QVERIFY(Modal);
    QVERIFY(Transient);
    QVERIFY(ClosedByEscape);
    QCOMPARE(Window->windowTitle(), QStringLiteral("Paramètres reçus"));
    QVERIFY(Window->windowFlags() & Qt::Tool);
    QVERIFY(!(Window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(Form2->ClientWidth(), 334);
    QCOMPARE(Form2->ClientHeight(), 297);
    // Equal minimum and maximum sizes keep the window at a fixed size.
    QCOMPARE(Window->minimumSize(), Window->maximumSize());
    // Up to two pixels of rounding off centre are allowed; on failure the message prints the
    // offset.
    QVERIFY2(Offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(Offset.x()).arg(Offset.y())));
    // The grid fills the whole client area, and its two columns together fill the viewport width,
    // with the key column at 150.
    QCOMPARE(Grid, Window->rect());
    QCOMPARE(View->columnWidth(0), 150);
    QCOMPARE(View->columnWidth(0) + ValueWidth, View->viewport()->width());

    // Shown again after the main window moved: centred again, same rows.
    Form1->SetLeft(Form1->Left() + 40);
    QTimer::singleShot(0, [&] {
        Offset = OffCentre();
        Form2->Close();
    });
    Session.Run([] { Form1->VoirlesparamtresenvoysparOstrane1->Click(); });
    QVERIFY(Offset.manhattanLength() <= 2);
    QCOMPARE(Form2->ValueListEditor1->Strings(), (QStringList{"0=a", "1=x=y"}));
}

void TstIntake::parametersWindowStaysOpen_data() {
    QTest::addColumn<int>("State");
    QTest::newRow("minimized") << int(Qt::WindowMinimized);
    QTest::newRow("maximized") << int(Qt::WindowMaximized);
    QTest::newRow("full screen") << int(Qt::WindowFullScreen);
}

void TstIntake::parametersWindowStaysOpen() {
    QFETCH(int, State);
    TVoucherSession Session(QString(), {"a"});
    QWidget* Window = Form2->Widget();
    QSize Before;
    int After = -1;
    QSize SizeAfter;
    // Each state change is tried from inside the modal loop. The window must refuse it, keeping no
    // state and its previous size.
    QTimer::singleShot(0, [&] {
        Before = Window->size();
        Window->setWindowState(Qt::WindowStates(State));
        After = int(Window->windowState());
        SizeAfter = Window->size();
        Form2->Close();
    });
    Session.Run([] { Form1->VoirlesparamtresenvoysparOstrane1->Click(); });
    QCOMPARE(After, int(Qt::WindowNoState));
    QCOMPARE(SizeAfter, Before);
}

void TstIntake::escapeInAValueEditorOnlyEndsTheEdit() {
    TVoucherSession Session(QString(), {"a;b"});
    auto* View = Form2->ValueListEditor1->View();
    bool OpenAfterFirstEscape = false;
    // Starts true so that the test fails if the timer never runs; the first flag starts false for
    // the same reason.
    bool OpenAfterSecondEscape = true;
    QTimer::singleShot(0, [&] {
        // Row 1, column 1 is the value cell of the second row, holding b.
        const QModelIndex Value = View->model()->index(1, 1);
        View->setCurrentIndex(Value);
        View->edit(Value);
        QWidget* Editor = View->indexWidget(Value);
        // When the view gives no widget for the index, the focused widget is taken as the open
        // editor.
        if (Editor == nullptr)
            Editor = QApplication::focusWidget();
        QTest::keyClicks(Editor, "zz");
        // This first Escape only cancels the edit and discards zz, leaving the window open. The
        // second one, sent to the view, closes the window.
        QTest::keyClick(Editor, Qt::Key_Escape);
        OpenAfterFirstEscape = Form2->Widget()->isVisible();
        QTest::keyClick(View, Qt::Key_Escape);
        OpenAfterSecondEscape = Form2->Widget()->isVisible();
        Form2->Hide();
    });
    Session.Run([] { Form1->VoirlesparamtresenvoysparOstrane1->Click(); });
    QVERIFY(OpenAfterFirstEscape);
    QVERIFY(!OpenAfterSecondEscape);
    // The typed text was discarded, so the rows are as the argument gave them.
    QCOMPARE(Form2->ValueListEditor1->Strings(), (QStringList{"0=a", "1=b"}));
}

QTEST_MAIN(TstIntake)
#include "tst_intake.moc"
