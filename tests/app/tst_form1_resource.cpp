#include "VoucherSession.h"

#include <QtTest>

// The main window as its resource builds it, before anything is restored.
class TestForm1Resource : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgramFolder> FFixture;
    TForm1* FForm = nullptr;

    TMenuItem* Item(const QString& Name) const {
        return dynamic_cast<TMenuItem*>(FForm->FindComponent(Name));
    }

private slots:
    void initTestCase() { TProgramFolder::SetUpProcess(); }

    void init() {
        FFixture = std::make_unique<TProgramFolder>();
        FForm = FFixture->Start();
    }

    void cleanup() { FFixture.reset(); }

    void ownsTheComponentsInTheDesignOrder() {
        const QStringList Expected = QStringList{"ScrollBox1", "Image1"} + FieldNames() +
                                     QStringList{"JvDragDrop1",
                                                 "MRControl1",
                                                 "PopupMenu1",
                                                 "Imprimer1",
                                                 "PDF1",
                                                 "N2",
                                                 "Police1",
                                                 "Afficher1",
                                                 "chk_encadrer",
                                                 "chk_image",
                                                 "chk_maxi",
                                                 "N4",
                                                 "Outils1",
                                                 "Lignerecopierdanselraccourciostrane1",
                                                 "Miseenformedelalignedecommande1",
                                                 "VoirlesparamtresenvoysparOstrane1",
                                                 "N5",
                                                 "SaveEDIT1",
                                                 "Rinitiliser1",
                                                 "Rinitialisertouselsrglages1",
                                                 "N6",
                                                 "chk_PrintAndClose",
                                                 "N3",
                                                 "Aide1",
                                                 "N1",
                                                 "Fermer1",
                                                 "FontDialog1",
                                                 "ActionList1",
                                                 "Save_edit",
                                                 "Get_EDIT",
                                                 "Imprimer",
                                                 "JvCaptionButton1",
                                                 "JvCaptionButton2",
                                                 "JvCaptionButton3"};
        QStringList Names;
        for (int I = 0; I < FForm->ComponentCount(); ++I)
            Names << FForm->Components(I)->Name();
        QCOMPARE(Names, Expected);
        QCOMPARE(Names.size(), 49);
    }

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

    void window() {
        QCOMPARE(FForm->Name(), QStringLiteral("Form1"));
        QCOMPARE(FForm->Caption(), QStringLiteral("Tesmaru 2015 ***{:-"));
        QCOMPARE(FForm->ClientWidth(), 816);
        QCOMPARE(FForm->ClientHeight(), 700);
        QCOMPARE(FForm->Height(), 730);
        QCOMPARE(FForm->ClientWidget()->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(FForm->ScrollBox1->Parent(), FForm);
        QCOMPARE(FForm->Image1->Parent(), FForm->ScrollBox1);
        QCOMPARE(FForm->Image1->Picture().Width(), 783);
        QCOMPARE(FForm->Image1->Picture().Height(), 1108);
    }

    void fields_data() {
        QTest::addColumn<int>("Index");
        for (int I = 0; I < static_cast<int>(FieldDesigns().size()); ++I)
            QTest::newRow(FieldDesigns()[static_cast<size_t>(I)].Name) << I;
    }

    void fields() {
        QFETCH(int, Index);
        const TFieldDesign& Design = FieldDesigns()[static_cast<size_t>(Index)];
        TCustomEdit* Edit = Field(FForm, Design.Name);
        QVERIFY(Edit != nullptr);
        QCOMPARE(Edit->Parent(), FForm->ScrollBox1);
        QCOMPARE(QRect(Edit->Left(), Edit->Top(), Edit->Width(), Edit->Height()),
                 QRect(Design.Left, Design.Top, Design.Width, Design.Height));
        QCOMPARE(Edit->Font().Name(), QStringLiteral("Tahoma"));
        QCOMPARE(Edit->Font().Size(), Design.FontSize);
        QCOMPARE(Edit->Font().Style(), TFontStyles(0));
        QCOMPARE(Edit->BorderStyle(), bsSingle);
        QCOMPARE(Edit->TabOrder(), Index);
        QVERIFY(Edit->OnMouseDown);
        QVERIFY(Edit->OnMouseMove);
        QVERIFY(!Edit->OnClick);
    }

    void designTexts() {
        QStringList Texts;
        for (const QString& Name : FieldNames())
            Texts << Field(FForm, Name)->Text();
        QCOMPARE(Texts,
                 QStringList({"Immatriculation", "Nom du patient", "Date de naissance",
                              "Code Organisme", "VAXIGRIP", "Date de prescritpion", "Médecin",
                              "Immatriculation", "Nom du patient", "Date de naissance",
                              "Code Organisme", "Date de prescritpion", "Médecin"}));
        QCOMPARE(FForm->edit_med->Lines(), QStringList({"Médecin"}));
    }

    void tabMovesThroughTheFieldsInOrder() {
        QStringList Chain;
        QWidget* Widget = FForm->edit_matricule->Widget();
        for (int Step = 0; Step < 200 && Chain.size() < 13; ++Step) {
            for (const QString& Name : FieldNames())
                if (Field(FForm, Name)->Widget() == Widget && !Chain.contains(Name))
                    Chain << Name;
            Widget = Widget->nextInFocusChain();
        }
        QCOMPARE(Chain, FieldNames());
    }

    void scrollAreaReachesTheLowestField() { QCOMPARE(FForm->ScrollBox1->ScrollRange(), 1024); }

    void menu_data() {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Parent");
        QTest::addColumn<QString>("Caption");
        QTest::addColumn<QString>("Settings");
        QTest::addColumn<bool>("Handled");
        QTest::newRow("Imprimer1") << "Imprimer1"
                                   << ""
                                   << "Imprimer"
                                   << "action default" << true;
        QTest::newRow("PDF1") << "PDF1"
                              << ""
                              << "PDF"
                              << "disabled" << false;
        QTest::newRow("N2") << "N2"
                            << ""
                            << "-"
                            << "" << false;
        QTest::newRow("Police1") << "Police1"
                                 << ""
                                 << "Police"
                                 << "" << true;
        QTest::newRow("Afficher1") << "Afficher1"
                                   << ""
                                   << "Afficher"
                                   << "" << false;
        QTest::newRow("chk_encadrer") << "chk_encadrer"
                                      << "Afficher1"
                                      << "Encadrer les champs"
                                      << "auto checked" << true;
        QTest::newRow("chk_image") << "chk_image"
                                   << "Afficher1"
                                   << "Montrer/Cacher image"
                                   << "auto checked" << true;
        QTest::newRow("chk_maxi") << "chk_maxi"
                                  << "Afficher1"
                                  << "Déplier au maximum le formulaire"
                                  << "auto" << true;
        QTest::newRow("N4") << "N4"
                            << ""
                            << "-"
                            << "" << false;
        QTest::newRow("Outils1") << "Outils1"
                                 << ""
                                 << "Outils"
                                 << "" << false;
        QTest::newRow("Lignerecopier") << "Lignerecopierdanselraccourciostrane1"
                                       << "Outils1"
                                       << "Ligne standard à recopier dans le raccourci ostrane"
                                       << "" << true;
        QTest::newRow("Miseenforme") << "Miseenformedelalignedecommande1"
                                     << "Outils1"
                                     << "Mise en forme de la ligne de commande personnalisée"
                                     << "" << true;
        QTest::newRow("Voirlesparametres") << "VoirlesparamtresenvoysparOstrane1"
                                           << "Outils1"
                                           << "Voir les paramètres envoyés par Ostrane"
                                           << "" << true;
        QTest::newRow("N5") << "N5"
                            << "Outils1"
                            << "-"
                            << "" << false;
        QTest::newRow("SaveEDIT1") << "SaveEDIT1"
                                   << "Outils1"
                                   << "Sauvegarde la position actuelle des champs"
                                   << "action" << true;
        QTest::newRow("Rinitiliser1") << "Rinitiliser1"
                                      << "Outils1"
                                      << "Réinitialiser la position des champs"
                                      << "" << true;
        QTest::newRow("Rinitialisertouselsrglages1") << "Rinitialisertouselsrglages1"
                                                     << "Outils1"
                                                     << "Paramétrage d'usine"
                                                     << "" << true;
        QTest::newRow("N6") << "N6"
                            << "Outils1"
                            << "-"
                            << "" << false;
        QTest::newRow("chk_PrintAndClose") << "chk_PrintAndClose"
                                           << "Outils1"
                                           << "Fermer après l'impression"
                                           << "auto checked default" << false;
        QTest::newRow("N3") << "N3"
                            << ""
                            << "-"
                            << "" << false;
        QTest::newRow("Aide1") << "Aide1"
                               << ""
                               << "Aide"
                               << "" << true;
        QTest::newRow("N1") << "N1"
                            << ""
                            << "-"
                            << "" << false;
        QTest::newRow("Fermer1") << "Fermer1"
                                 << ""
                                 << "Fermer"
                                 << "" << true;
    }

    void menu() {
        QFETCH(QString, Name);
        QFETCH(QString, Parent);
        QFETCH(QString, Caption);
        QFETCH(QString, Settings);
        QFETCH(bool, Handled);
        TMenuItem* Entry = Item(Name);
        QVERIFY(Entry != nullptr);
        QCOMPARE(Entry->ParentItem(), Parent.isEmpty() ? FForm->PopupMenu1->Items() : Item(Parent));
        QCOMPARE(Entry->Caption(), Caption);
        const QStringList Flags = Settings.split(u' ', Qt::SkipEmptyParts);
        QCOMPARE(Entry->Action() != nullptr, Flags.contains("action"));
        QCOMPARE(!Entry->Enabled, Flags.contains("disabled"));
        QCOMPARE(Entry->AutoCheck, Flags.contains("auto"));
        QCOMPARE(Entry->Checked(), Flags.contains("checked"));
        QCOMPARE(Entry->Default, Flags.contains("default"));
        QCOMPARE(Entry->Action() != nullptr || static_cast<bool>(Entry->OnClick), Handled);
    }

    void menuEntriesRunTheirActions() {
        QCOMPARE(FForm->Imprimer1->Action(), FForm->Imprimer);
        QCOMPARE(FForm->SaveEDIT1->Action(), FForm->Save_edit);
        QCOMPARE(FForm->Imprimer1->ShortCutText(),
                 QKeySequence(Qt::CTRL | Qt::Key_P).toString(QKeySequence::NativeText));
    }

    void actions() {
        QCOMPARE(FForm->ActionList1->ActionCount(), 3);
        QCOMPARE(FForm->ActionList1->Actions(0), FForm->Save_edit);
        QCOMPARE(FForm->ActionList1->Actions(1), FForm->Get_EDIT);
        QCOMPARE(FForm->ActionList1->Actions(2), FForm->Imprimer);
        QCOMPARE(FForm->Save_edit->Caption,
                 QStringLiteral("Sauvegarde la position actuelle des champs"));
        QCOMPARE(FForm->Get_EDIT->Caption, QStringLiteral("Get_EDIT"));
        QCOMPARE(FForm->Imprimer->Caption, QStringLiteral("Imprimer"));
        QCOMPARE(FForm->Imprimer->ShortCut, QKeySequence(Qt::CTRL | Qt::Key_P));
        QVERIFY(FForm->Save_edit->ShortCut.isEmpty());
        QVERIFY(FForm->Get_EDIT->ShortCut.isEmpty());
        for (TAction* Action : {FForm->Save_edit, FForm->Get_EDIT, FForm->Imprimer}) {
            QVERIFY(Action->Enabled);
            QVERIFY(Action->OnExecute);
        }
    }

    void captionButtons() {
        QCOMPARE(FForm->JvCaptionButton1->Action, FForm->Imprimer);
        QCOMPARE(FForm->JvCaptionButton1->Caption(), QStringLiteral("Imprimer"));
        QCOMPARE(FForm->JvCaptionButton1->Position, 4);
        QVERIFY(!FForm->JvCaptionButton1->OnClick);
        QCOMPARE(FForm->JvCaptionButton2->Caption(), QStringLiteral("Options"));
        QCOMPARE(FForm->JvCaptionButton2->Position, 2);
        QVERIFY(FForm->JvCaptionButton2->OnClick);
        QCOMPARE(FForm->JvCaptionButton3->Standard, tsbHelp);
        QCOMPARE(FForm->JvCaptionButton3->Position, 0);
        QVERIFY(FForm->JvCaptionButton3->OnClick);
        for (TJvCaptionButton* Button :
             {FForm->JvCaptionButton1, FForm->JvCaptionButton2, FForm->JvCaptionButton3}) {
            QCOMPARE(Button->ButtonWidth, 50);
            QVERIFY(Button->Toggle);
        }
    }

    void otherComponents() {
        QCOMPARE(FForm->FontDialog1->Font.Name(), QStringLiteral("Tahoma"));
        QCOMPARE(FForm->FontDialog1->Font.Size(), 10);
        QCOMPARE(FForm->FontDialog1->Font.Style(), fsBold);
        QCOMPARE(FForm->FontDialog1->Device, fdPrinter);
        QVERIFY(FForm->JvDragDrop1->AcceptDrag);
        QVERIFY(FForm->JvDragDrop1->OnDrop);
        QVERIFY(FForm->Image1->OnDblClick);
        QCOMPARE(FForm->MRControl1->MoveCombiKey(), cCtrl);
        QCOMPARE(FForm->MRControl1->ResizeCombiKey(), cShift);
        QCOMPARE(FForm->MRControl1->MRAction(), aBoth);
    }
};

QTEST_MAIN(TestForm1Resource)
#include "tst_form1_resource.moc"
