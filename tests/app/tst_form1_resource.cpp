/*
 * Checks the main window exactly as its resource builds it. Each test gets a fresh program folder
 * fixture, whose Start returns the form, and then inspects the component order, the focus chain,
 * the scroll range, the links from menu entries to actions, and the bound handlers. The
 * process-wide setup runs once in initTestCase, before any fixture exists. Cleanup drops the
 * fixture after each test, so the next test starts from a new form.
 */
#include "VoucherSession.h"

#include <QtTest>

// The main window as its resource builds it, before anything is restored.
class TestForm1Resource : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgramFolder> FFixture;
    // Set from each new fixture in init; cleanup does not clear it, so it is only used between
    // init and cleanup.
    TForm1* FForm = nullptr;

private slots:
    void initTestCase() { TProgramFolder::SetUpProcess(); }

    void init() {
        FFixture = std::make_unique<TProgramFolder>();
        FForm = FFixture->Start();
    }

    void cleanup() { FFixture.reset(); }

    // Components are walked in creation order, so both lists check the resource's declaration
    // order. Memos count only in the first list, which is why the two memo names are removed from
    // the list expected for edits alone.
    void walksOverEditsAndMemosMeetTheFieldsInOrder() {
        QStringList EditsAndMemos, EditsAlone;
        for (int I = 0; I < FForm->ComponentCount(); ++I) {
            TComponent* Component = FForm->Components(I);
            if (InheritsFrom<TEdit>(Component) || InheritsFrom<TMemo>(Component))
                EditsAndMemos << Component->Name();
            if (InheritsFrom<TEdit>(Component))
                EditsAlone << Component->Name();
        }
        QCOMPARE(EditsAndMemos, FieldNames());
        QStringList Expected = FieldNames();
        Expected.removeAll("edit_med");
        Expected.removeAll("edit_med2");
        QCOMPARE(EditsAlone, Expected);
    }

    void tabMovesThroughTheFieldsInOrder() {
        QStringList Chain;
        QWidget* Widget = FForm->edit_matricule->Widget();
        // Follows nextInFocusChain from the first field and records each field name the first time
        // its widget is met. The walk stops once 13 fields are seen; the 200-step cap ends it if
        // the chain cycles without reaching them all.
        for (int Step = 0; Step < 200 && Chain.size() < 13; ++Step) {
            for (const QString& Name : FieldNames())
                if (Field(FForm, Name)->Widget() == Widget && !Chain.contains(Name))
                    Chain << Name;
            Widget = Widget->nextInFocusChain();
        }
        QCOMPARE(Chain, FieldNames());
    }

    void scrollAreaReachesTheLowestField() { QCOMPARE(FForm->ScrollBox1->ScrollRange(), 1024); }

    void menuEntriesRunTheirActions() {
        QCOMPARE(FForm->Imprimer1->Action(), FForm->Imprimer);
        QCOMPARE(FForm->SaveEDIT1->Action(), FForm->Save_edit);
        QCOMPARE(FForm->Imprimer1->ShortCutText(),
                 QKeySequence(Qt::CTRL | Qt::Key_P).toString(QKeySequence::NativeText));
    }

    // Every entry that is neither a line nor a submenu does something when
    // chosen: runs an action or a handler, or flips its own tick.
    void everyMenuEntryDoesSomething() {
        for (int I = 0; I < FForm->ComponentCount(); ++I) {
            const auto* Entry = dynamic_cast<TMenuItem*>(FForm->Components(I));
            // Separators, submenus and disabled entries are skipped, because they are not expected
            // to act when chosen.
            if (Entry == nullptr || Entry->IsLine() || Entry->Count() > 0 || !Entry->Enabled)
                continue;
            QVERIFY2(Entry->Action() != nullptr || Entry->OnClick || Entry->AutoCheck,
                     qPrintable(Entry->Name()));
        }
    }

    void handlersAreBound() {
        for (const QString& Name : FieldNames()) {
            QVERIFY(Field(FForm, Name)->OnMouseDown);
            QVERIFY(Field(FForm, Name)->OnMouseMove);
        }
        // Every action in the list must have an execute handler, however many actions it holds.
        for (int I = 0; I < FForm->ActionList1->ActionCount(); ++I)
            QVERIFY(FForm->ActionList1->Actions(I)->OnExecute);
        QVERIFY(FForm->JvDragDrop1->OnDrop);
        QVERIFY(FForm->Image1->OnDblClick);
        QCOMPARE(FForm->JvCaptionButton1->Action, FForm->Imprimer);
        QVERIFY(FForm->JvCaptionButton2->OnClick);
        QVERIFY(FForm->JvCaptionButton3->OnClick);
    }

    // Ctrl moves a field and Shift resizes it.
    void fieldsMoveWithCtrlAndResizeWithShift() {
        QCOMPARE(FForm->MRControl1->MoveCombiKey(), cCtrl);
        QCOMPARE(FForm->MRControl1->ResizeCombiKey(), cShift);
        QCOMPARE(FForm->MRControl1->MRAction(), aBoth);
    }
};

QTEST_MAIN(TestForm1Resource)
#include "tst_form1_resource.moc"
