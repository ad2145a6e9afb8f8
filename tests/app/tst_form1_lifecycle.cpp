#include "Form1Fixture.h"
#include "qm32_ini.h"

#include <QCloseEvent>
#include <QDir>
#include <QImage>
#include <QtTest>

#include <sys/stat.h>

// Creating the main window restores what an earlier run stored; closing it
// stores it again; the factory reset forgets it.
class TestForm1Lifecycle : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1Fixture> F;

    static QString Checks(const TForm1* Form) {
        QString Ticks;
        for (const TMenuItem* Item :
             {Form->chk_encadrer, Form->chk_image, Form->chk_maxi, Form->chk_PrintAndClose})
            Ticks += Item->Checked() ? u'1' : u'0';
        return Ticks;
    }

    // Top, Left, Width of every field, "T:L:W" each.
    static QStringList Layout(TForm* Form) {
        QStringList Places;
        for (const QString& Name : FieldNames()) {
            const TCustomEdit* Edit = Field(Form, Name);
            Places
                << QStringLiteral("%1:%2:%3").arg(Edit->Top()).arg(Edit->Left()).arg(Edit->Width());
        }
        return Places;
    }

    static QStringList DesignLayout() {
        QStringList Places;
        for (const TFieldDesign& Design : FieldDesigns())
            Places << QStringLiteral("%1:%2:%3").arg(Design.Top).arg(Design.Left).arg(Design.Width);
        return Places;
    }

    static QList<TBorderStyle> Frames(TForm* Form) {
        QList<TBorderStyle> Styles;
        for (const QString& Name : FieldNames())
            Styles << Field(Form, Name)->BorderStyle();
        return Styles;
    }

    static QList<TBorderStyle> AllFrames(TBorderStyle Style) {
        return QList<TBorderStyle>(13, Style);
    }

    static QSize PictureSize(TForm1* Form) {
        return QSize(Form->Image1->Picture().Width(), Form->Image1->Picture().Height());
    }

    QByteArray PngOf(int Width, int Height) const {
        QImage Image(Width, Height, QImage::Format_RGB32);
        Image.fill(Qt::red);
        QByteArray Data;
        QBuffer Buffer(&Data);
        Buffer.open(QIODevice::WriteOnly);
        Image.save(&Buffer, "PNG");
        return Data;
    }

    static const QString StoredLayout;

private slots:
    void initTestCase() { TForm1Fixture::SetUpProcess(); }
    void init() { F = std::make_unique<TForm1Fixture>(); }
    void cleanup() { F.reset(); }

    void firstStartRunsOnTheDesign() {
        TForm1* Form = F->Start();
        QCOMPARE(Form->ClientWidth(), 816);
        QCOMPARE(Form->ClientHeight(), 700);
        QCOMPARE(Form->Width(), 816);
        QCOMPARE(Form->Height(), 730);
        QCOMPARE(Checks(Form), QStringLiteral("1101"));
        QCOMPARE(Layout(Form), DesignLayout());
        QCOMPARE(Frames(Form), AllFrames(bsSingle));
        QCOMPARE(Form->edit_med2->Font().Size(), 8);
        QCOMPARE(Form->edit_matricule->Height(), 22);
        QCOMPARE(PictureSize(Form), QSize(783, 1108));
        QCOMPARE(ImagePath, F->Folder() + "image.png");
        QVERIFY(F->Boxes.empty());
        QVERIFY(!QFile::exists(F->IniPath()));
    }

    void firstCloseStoresGeometryTicksAndFields() {
        TForm1* Form = F->Start();
        Form->SetLeft(40);
        Form->SetTop(30);
        Form->Close();
        QVERIFY(Application->Terminated());
        const TForm1Fixture::TIniContent Ini = F->ReadIni();
        QStringList Sections = Ini.keys();
        QStringList Expected = QStringList{"vorlex", "CASES_A_COCHER"} + FieldNames();
        Sections.sort(Qt::CaseInsensitive);
        Expected.sort(Qt::CaseInsensitive);
        QCOMPARE(Sections, Expected);
        QCOMPARE(Ini["vorlex"], (QMap<QString, QString>{{"Form1", "40:30:816:730"}}));
        QCOMPARE(Ini["CASES_A_COCHER"], (QMap<QString, QString>{{"chk_encadrer", "1"},
                                                                {"chk_image", "1"},
                                                                {"chk_maxi", "0"},
                                                                {"chk_PrintAndClose", "1"}}));
        for (const TFieldDesign& Design : FieldDesigns())
            QCOMPARE(Ini[Design.Name],
                     (QMap<QString, QString>{{"TOP", QString::number(Design.Top)},
                                             {"LEFT", QString::number(Design.Left)},
                                             {"WIDTH", QString::number(Design.Width)}}));
        QVERIFY(F->Boxes.empty());
    }

    void storedGeometry_data() {
        QTest::addColumn<QString>("Stored");
        QTest::addColumn<QRect>("Expected");
        QTest::newRow("as stored") << "100:50:816:1111" << QRect(100, 50, 816, 1111);
        QTest::newRow("past the right edge")
            << "1300:50:816:730" << QRect(1280 - 816, 50, 816, 730);
        QTest::newRow("above the top") << "100:-40:816:730" << QRect(100, 0, 816, 730);
        QTest::newRow("wider than the work area") << "0:0:1500:730" << QRect(0, 0, 1280, 730);
        QTest::newRow("taller than the work area") << "0:0:816:1500" << QRect(0, 0, 816, 1200);
    }

    void storedGeometry() {
        QFETCH(QString, Stored);
        QFETCH(QRect, Expected);
        F->WriteIni("[vorlex]\nForm1=" + Stored + "\n");
        TForm1* Form = F->Start();
        QCOMPARE(QRect(Form->Left(), Form->Top(), Form->Width(), Form->Height()), Expected);
        QCOMPARE(Checks(Form), QStringLiteral("1101"));
    }

    void storedTicksChangeOnlyTheTicks() {
        F->WriteIni("[CASES_A_COCHER]\nchk_encadrer=0\nchk_image=0\nchk_maxi=1\n"
                    "chk_PrintAndClose=0\n");
        TForm1* Form = F->Start();
        QCOMPARE(Checks(Form), QStringLiteral("0010"));
        QVERIFY(Form->Image1->Visible());
        QCOMPARE(Form->Height(), 730);
        QCOMPARE(Layout(Form), DesignLayout());
        // The frame tick is the one option that the layout restore applies.
        QCOMPARE(Frames(Form), AllFrames(bsNone));
        QCOMPARE(Form->edit_matricule->Height(), 22);
    }

    void picture_data() {
        QTest::addColumn<QString>("Entry");
        QTest::addColumn<QString>("File");
        QTest::addColumn<QByteArray>("Content");
        QTest::addColumn<QSize>("Expected");
        QTest::addColumn<QString>("Error");
        const QByteArray Png = PngOf(40, 30);
        QTest::newRow("no entry, image.png beside the program")
            << "-"
            << "image.png" << Png << QSize(40, 30) << "";
        QTest::newRow("stored path") << "other.PNG"
                                     << "other.PNG" << Png << QSize(40, 30) << "";
        QTest::newRow("empty entry does not fall back")
            << ""
            << "image.png" << Png << QSize(783, 1108) << "";
        QTest::newRow("stored file gone") << "gone.png"
                                          << "" << QByteArray() << QSize(783, 1108) << "";
        QTest::newRow("folder of that name")
            << "-"
            << "image.png/" << QByteArray() << QSize(783, 1108) << "";
        QTest::newRow("unknown extension") << "picture.gif"
                                           << "picture.gif" << Png << QSize(783, 1108)
                                           << "Extension de fichier image inconnue (.gif)";
        QTest::newRow("pipe of that name")
            << "pipe.png"
            << "pipe.png|" << QByteArray() << QSize(783, 1108)
            << "Impossible de lire l'image @ : ce n'est pas un fichier ordinaire.";
        QTest::newRow("damaged file")
            << "bad.png"
            << "bad.png" << QByteArray("not a picture") << QSize(783, 1108) << "*";
    }

    void picture() {
        QFETCH(QString, Entry);
        QFETCH(QString, File);
        QFETCH(QByteArray, Content);
        QFETCH(QSize, Expected);
        QFETCH(QString, Error);
        QString Ini = "[CASES_A_COCHER]\nchk_encadrer=0\n" + StoredLayout;
        if (Entry != "-")
            Ini += "[OPTIONS]\nIMAGE=" + (Entry.isEmpty() ? QString() : F->Folder() + Entry) + "\n";
        F->WriteIni(Ini);
        if (File.endsWith(u'/'))
            QVERIFY(QDir(F->Folder()).mkdir(File));
        else if (File.endsWith(u'|'))
            QCOMPARE(mkfifo(QFile::encodeName(F->Folder() + File.chopped(1)).constData(), 0600), 0);
        else if (!File.isEmpty())
            TForm1Fixture::WriteFile(F->Folder() + File, Content);
        const QByteArray Before = [&] {
            QFile Settings(F->IniPath());
            Settings.open(QIODevice::ReadOnly);
            return Settings.readAll();
        }();

        TForm1* Form = F->Start();
        QCOMPARE(PictureSize(Form), Expected);
        if (Error.isEmpty()) {
            QVERIFY(F->Boxes.empty());
            QCOMPARE(Form->edit_matricule->Top(), 10);
            QCOMPARE(Frames(Form), AllFrames(bsNone));
        } else {
            QCOMPARE(F->Boxes.size(), size_t(1));
            QCOMPARE(F->Boxes[0].Type, mtError);
            // "@" stands for the stored path.
            if (Error != "*")
                QCOMPARE(F->Boxes[0].Text, QString(Error).replace(u'@', F->Folder() + Entry));
            // The layout restore is skipped: design places and frames.
            QCOMPARE(Layout(Form), DesignLayout());
            QCOMPARE(Frames(Form), AllFrames(bsSingle));
        }
        QFile Settings(F->IniPath());
        QVERIFY(Settings.open(QIODevice::ReadOnly));
        QCOMPARE(Settings.readAll(), Before);
    }

    void unreadableGeometrySkipsTheRestOfTheCreation() {
        TForm1Fixture::WriteFile(F->Folder() + "image.png", PngOf(40, 30));
        F->WriteIni("[vorlex]\nForm1=a:b:c:d\n[CASES_A_COCHER]\nchk_maxi=1\nchk_encadrer=0\n" +
                    StoredLayout);
        TForm1* Form = F->Start();
        QCOMPARE(F->Boxes.size(), size_t(1));
        QCOMPARE(F->Boxes[0].Type, mtError);
        QCOMPARE(F->Boxes[0].Text, QStringLiteral("''a'' n'est pas une valeur entière valide"));
        QCOMPARE(Checks(Form), QStringLiteral("1101"));
        QCOMPARE(PictureSize(Form), QSize(783, 1108));
        QCOMPARE(Layout(Form), DesignLayout());
        QCOMPARE(Frames(Form), AllFrames(bsSingle));
        QCOMPARE(Application->MainForm(), Form);
    }

    void storedFieldValues_data() {
        QTest::addColumn<QString>("Ini");
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("all three") << "[Edit_DDN2]\nTOP=5\nLEFT=6\nWIDTH=7\n"
                                   << "Edit_DDN2"
                                   << "5:6:7";
        QTest::newRow("top only") << "[edit_DDN]\nTOP=300\n"
                                  << "edit_DDN"
                                  << "300:235:158";
        QTest::newRow("no bounds") << "[edit_med]\nTOP=-40\nLEFT=900\nWIDTH=0\n"
                                   << "edit_med"
                                   << "-40:900:0";
        QTest::newRow("section names in any case") << "[EDIT_MED2]\ntop=1\nLeft=2\n"
                                                   << "edit_med2"
                                                   << "1:2:209";
        QTest::newRow("not a number") << "[edit_patient]\nTOP=abc\nLEFT=12\n"
                                      << "edit_patient"
                                      << "460:12:415";
    }

    void storedFieldValues() {
        QFETCH(QString, Ini);
        QFETCH(QString, Name);
        QFETCH(QString, Expected);
        F->WriteIni(Ini);
        TForm1* Form = F->Start();
        QStringList Places = DesignLayout();
        Places[FieldNames().indexOf(Name)] = Expected;
        QCOMPARE(Layout(Form), Places);
        QCOMPARE(Frames(Form), AllFrames(bsSingle));
    }

    void storedFont_data() {
        QTest::addColumn<QString>("Ini");
        QTest::addColumn<QString>("Name");
        QTest::addColumn<int>("Size");
        QTest::addColumn<int>("Med2Size");
        QTest::newRow("none") << ""
                              << "Tahoma" << 10 << 8;
        QTest::newRow("name and size") << "[FONT]\nNAME=DejaVu Sans\nSIZE=12\n"
                                       << "DejaVu Sans" << 12 << 12;
        QTest::newRow("empty name") << "[FONT]\nNAME=\nSIZE=9\n"
                                    << "Tahoma" << 9 << 9;
        QTest::newRow("name only") << "[FONT]\nNAME=DejaVu Serif\n"
                                   << "DejaVu Serif" << 10 << 8;
    }

    void storedFont() {
        QFETCH(QString, Ini);
        QFETCH(QString, Name);
        QFETCH(int, Size);
        QFETCH(int, Med2Size);
        F->WriteIni(Ini);
        TForm1* Form = F->Start();
        for (const QString& FieldName : FieldNames()) {
            TCustomEdit* Edit = Field(Form, FieldName);
            QCOMPARE(Edit->Font().Name(), Name);
            QCOMPARE(Edit->Font().Size(), FieldName == "edit_med2" ? Med2Size : Size);
            QCOMPARE(Edit->Font().Style(), TFontStyles(0));
            if (InheritsFrom<TEdit>(Edit))
                QCOMPARE(Edit->Height(), Edit->Font().CharHeight() + 6);
        }
        QCOMPARE(Form->edit_med->Height(), 83);
        QCOMPARE(Form->edit_med2->Height(), 78);
    }

    void resetStacksTheSingleLineFields_data() {
        QTest::addColumn<int>("Answer");
        QTest::newRow("OK") << int(mrOk);
        QTest::newRow("Cancel") << int(mrCancel);
    }

    void resetStacksTheSingleLineFields() {
        QFETCH(int, Answer);
        TForm1* Form = F->Start();
        F->Answer = Answer;
        Form->Rinitiliser1->Click();
        QCOMPARE(F->Boxes.size(), size_t(1));
        QCOMPARE(F->Boxes[0].Type, mtConfirmation);
        QCOMPARE(F->Boxes[0].Caption, QStringLiteral("Confirmer"));
        QCOMPARE(F->Boxes[0].Buttons, TMsgDlgButtons({mbOK, mbCancel}));
        QCOMPARE(F->Boxes[0].Text,
                 QStringLiteral("Repositionner tous les champs en haut de l'écran ?\r\n\r\n"
                                "Pour retrouver les positions d'origine : choisir l'option => "
                                "\"Réglage d'usine\""));
        QStringList Expected = DesignLayout();
        if (Answer == mrOk) {
            int N = 0;
            for (int I = 0; I < Expected.size(); ++I)
                if (!FieldNames()[I].startsWith("edit_med"))
                    Expected[I] = QStringLiteral("%1:50:200").arg(50 + 32 * ++N);
            QCOMPARE(Expected[11], QStringLiteral("402:50:200"));
        }
        QCOMPARE(Layout(Form), Expected);
        for (const TFieldDesign& Design : FieldDesigns())
            QCOMPARE(Field(Form, Design.Name)->Height(), Design.Height);
        QVERIFY(!QFile::exists(F->IniPath()));
    }

    void resetThenCloseStoresTheStackedPlaces() {
        TForm1* Form = F->Start();
        Form->Rinitiliser1->Click();
        Form->Close();
        QCOMPARE(F->ReadIni()["Edit_DATE2"]["TOP"], QStringLiteral("402"));
        QCOMPARE(F->ReadIni()["edit_med2"]["TOP"], QStringLiteral("946"));
    }

    void saveWhileScrolledStoresTheVisibleTops() {
        TForm1* Form = F->Start();
        Form->Show();
        Form->ScrollBox1->SetScrollPosition(100);
        QCOMPARE(Form->edit_matricule->Top(), 337);
        Form->SaveEDIT1->Click();
        const TForm1Fixture::TIniContent Ini = F->ReadIni();
        for (const TFieldDesign& Design : FieldDesigns()) {
            QCOMPARE(Ini[Design.Name]["TOP"], QString::number(Design.Top - 100));
            QCOMPARE(Ini[Design.Name]["LEFT"], QString::number(Design.Left));
        }
        QVERIFY(!Ini.contains("vorlex"));
        QVERIFY(!Application->Terminated());
    }

    void frameRule() {
        TForm1* Form = F->Start();
        Form->chk_encadrer->Click();
        QVERIFY(!Form->chk_encadrer->Checked());
        QCOMPARE(Frames(Form), AllFrames(bsNone));
        for (const TFieldDesign& Design : FieldDesigns())
            QCOMPARE(Field(Form, Design.Name)->Height(), Design.Height);
        QVERIFY(Form->Image1->Visible());
        Form->chk_encadrer->Click();
        QVERIFY(Form->chk_encadrer->Checked());
        QCOMPARE(Frames(Form), AllFrames(bsSingle));
        QCOMPARE(Layout(Form), DesignLayout());
    }

    void frameOnGivesTheFontHeight() {
        TForm1* Form = F->Start();
        Form->chk_encadrer->Click();
        // Without a frame the height stays when the font grows...
        Form->edit_matricule->Font().SetSize(14);
        QCOMPARE(Form->edit_matricule->Height(), 22);
        // ...and turning the frame on gives the font's height.
        Form->chk_encadrer->Click();
        QCOMPARE(Form->edit_matricule->Height(), Form->edit_matricule->Font().CharHeight() + 6);
        QVERIFY(Form->edit_matricule->Height() > 22);
        QCOMPARE(Form->edit_med->Height(), 83);
    }

    void fermerStoresAndEnds() {
        TForm1* Form = F->Start();
        Form->edit_patient->SetLeft(77);
        Form->chk_maxi->SetChecked(true);
        Form->Fermer1->Click();
        QVERIFY(Application->Terminated());
        const TForm1Fixture::TIniContent Ini = F->ReadIni();
        QCOMPARE(Ini["edit_patient"]["LEFT"], QStringLiteral("77"));
        QCOMPARE(Ini["CASES_A_COCHER"]["chk_maxi"], QStringLiteral("1"));
    }

    void closeBoxStoresAndEnds() {
        TForm1* Form = F->Start();
        Form->Show();
        Form->Widget()->close();
        QVERIFY(Application->Terminated());
        QCOMPARE(F->ReadIni().size(), 15);
    }

    void aCloseThatCannotWriteKeepsTheProgramRunning_data() {
        QTest::addColumn<bool>("CloseBox");
        QTest::newRow("close box") << true;
        QTest::newRow("Fermer") << false;
    }

    void aCloseThatCannotWriteKeepsTheProgramRunning() {
        QFETCH(bool, CloseBox);
        F->WriteIni("[CASES_A_COCHER]\nchk_maxi=1\n");
        QVERIFY(QFile::setPermissions(F->IniPath(), QFile::ReadOwner | QFile::ReadGroup));
        TForm1* Form = F->Start();
        Form->Show();
        for (int Attempt = 1; Attempt <= 2; ++Attempt) {
            if (CloseBox)
                Form->Widget()->close();
            else
                RunHandler([Form] { Form->Fermer1->Click(); });
            QCOMPARE(F->Boxes.size(), size_t(Attempt));
            QCOMPARE(F->Boxes.back().Type, mtError);
            QCOMPARE(F->Boxes.back().Text, "Impossible d'écrire dans " + F->IniPath());
            QVERIFY(!Application->Terminated());
            QVERIFY(Form->Widget()->isVisible());
        }
        QCOMPARE(F->ReadIni(),
                 (TForm1Fixture::TIniContent{{"CASES_A_COCHER", {{"chk_maxi", "1"}}}}));
        // The factory reset still ends the program.
        Form->Rinitialisertouselsrglages1->Click();
        QVERIFY(Application->Terminated());
    }

    void factoryReset_data() {
        QTest::addColumn<bool>("Stored");
        QTest::newRow("settings stored") << true;
        QTest::newRow("no settings") << false;
    }

    void factoryReset() {
        QFETCH(bool, Stored);
        if (Stored)
            F->WriteIni("[CASES_A_COCHER]\nchk_maxi=1\n" + StoredLayout);
        const QString Log = F->Folder() + "vorlex.log";
        TForm1Fixture::WriteFile(Log, "[01/01/2026]\nDUPONT Jean (01/02/1950)=VAXIGRIP\n");
        TForm1* Form = F->Start();
        Form->edit_matricule->SetTop(5);
        Form->Rinitialisertouselsrglages1->Click();
        QVERIFY(Application->Terminated());
        QCOMPARE(F->Boxes.size(), size_t(1));
        QCOMPARE(F->Boxes[0].Type, mtCustom);
        QCOMPARE(F->Boxes[0].Buttons, TMsgDlgButtons({mbOK}));
        QCOMPARE(
            F->Boxes[0].Text,
            QStringLiteral("Vous devrez redémarrer l'application pour retrouver les paramètres "
                           "d'usine !"));
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(F->IniPath()));
        QFile LogFile(Log);
        QVERIFY(LogFile.open(QIODevice::ReadOnly));
        QCOMPARE(LogFile.readAll(),
                 QByteArray("[01/01/2026]\nDUPONT Jean (01/02/1950)=VAXIGRIP\n"));
    }
};

const QString TestForm1Lifecycle::StoredLayout = QStringLiteral("[edit_matricule]\nTOP=10\n");

QTEST_MAIN(TestForm1Lifecycle)
#include "tst_form1_lifecycle.moc"
