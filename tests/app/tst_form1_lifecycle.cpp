/*
 * Checks that the main window restores stored settings on start, stores them on close, and forgets
 * them on factory reset. init gives each test a fresh TProgramFolder, and the test writes a
 * settings file if it needs one, starts the window, and inspects it along with the message boxes
 * the folder recorded. Helpers turn the window into comparable values: a four-character tick
 * string, "T:L:W" strings per field in FieldNames order, and a list of frame styles. A single
 * QCOMPARE then covers every field. Write failures come from TFileFaults and permission changes,
 * and most tests also read the settings file back to check what was stored.
 */
#include "FileFaults.h"
#include "VoucherSession.h"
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

    std::unique_ptr<TProgramFolder> F;

    // The ticks go in a fixed order: frame, image, maxi, print-and-close. So "1101" means every
    // item is ticked except chk_maxi.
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
            // Top comes before Left here, unlike the TFieldDesign order. DesignLayout uses the
            // same Top-first order so that the strings compare equal.
            Places
                << QStringLiteral("%1:%2:%3").arg(Edit->Top()).arg(Edit->Left()).arg(Edit->Width());
        }
        return Places;
    }

    static QStringList DesignLayout() {
        QStringList Places;
        // This relies on FieldDesigns listing fields in FieldNames order, so each entry lines up
        // with Layout's entry for the same field.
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
        // The count 13 matches FieldNames, one style per field.
        return QList<TBorderStyle>(13, Style);
    }

    static QSize PictureSize(TForm1* Form) {
        return QSize(Form->Image1->Picture().Width(), Form->Image1->Picture().Height());
    }

    // Builds an in-memory red PNG that the program can load. A loaded picture is told apart from
    // an unloaded one by size: 40x30 against 783x1108.
    QByteArray PngOf(int Width, int Height) const {
        QImage Image(Width, Height, QImage::Format_RGB32);
        Image.fill(Qt::red);
        QByteArray Data;
        QBuffer Buffer(&Data);
        Buffer.open(QIODevice::WriteOnly);
        Image.save(&Buffer, "PNG");
        return Data;
    }

    // This single stored field entry serves as a marker. After start, edit_matricule at Top 10
    // with frames off shows that the layout restore ran.
    static const QString StoredLayout;

private slots:
    void initTestCase() { TProgramFolder::SetUpProcess(); }
    // Each test gets a fresh folder, so no settings file carries over from an earlier test.
    void init() { F = std::make_unique<TProgramFolder>(); }
    void cleanup() { F.reset(); }

    void firstStartRunsOnTheDesign() {
        TForm1* Form = F->Start();
        QCOMPARE(Form->ClientWidth(), 816);
        QCOMPARE(Form->ClientHeight(), 700);
        QCOMPARE(Form->Width(), 816);
        // The widths agree but the outer height is 30 more than the client height. Closing stores
        // this outer 816:730.
        QCOMPARE(Form->Height(), 730);
        // No place stated: the window manager chooses it.
        QVERIFY(!Form->Widget()->testAttribute(Qt::WA_Moved));
        QCOMPARE(Checks(Form), QStringLiteral("1101"));
        QCOMPARE(Layout(Form), DesignLayout());
        QCOMPARE(Frames(Form), AllFrames(bsSingle));
        QCOMPARE(Form->edit_med2->Font().Size(), 8);
        QCOMPARE(Form->edit_matricule->Height(), 22);
        // 783x1108 is the picture size when no image file was loaded, and later tests use it that
        // way.
        QCOMPARE(PictureSize(Form), QSize(783, 1108));
        QCOMPARE(ImagePath, F->Folder() + "image.png");
        QVERIFY(F->Boxes.empty());
        // Starting writes nothing; the file appears only when the window is closed or saved.
        QVERIFY(!QFile::exists(F->IniPath()));
    }

    void firstCloseStoresGeometryTicksAndFields() {
        TForm1* Form = F->Start();
        // With Left 40 and Top 30, the stored value becomes Left:Top:Width:Height, that is
        // "40:30:816:730".
        Form->SetLeft(40);
        Form->SetTop(30);
        Form->Close();
        QVERIFY(Application->Terminated());
        const TProgramFolder::TIniContent Ini = F->ReadIni();
        QStringList Sections = Ini.keys();
        // Fifteen sections are expected: vorlex, the ticks, and one per field. Sorting both lists
        // only removes order; the names must still match in case.
        QStringList Expected = QStringList{"vorlex", "CASES_A_COCHER"} + FieldNames();
        Sections.sort(Qt::CaseInsensitive);
        Expected.sort(Qt::CaseInsensitive);
        QCOMPARE(Sections, Expected);
        QCOMPARE(Ini["vorlex"], (QMap<QString, QString>{{"Form1", "40:30:816:730"}}));
        QCOMPARE(Ini["CASES_A_COCHER"], (QMap<QString, QString>{{"chk_encadrer", "1"},
                                                                {"chk_image", "1"},
                                                                {"chk_maxi", "0"},
                                                                {"chk_PrintAndClose", "1"}}));
        // Each field section holds exactly TOP, LEFT and WIDTH; heights are not stored.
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
        // A place equal to the one the unplaced window reports states none.
        QTest::addColumn<bool>("Placed");
        QTest::newRow("as stored") << "100:50:816:1111" << QRect(100, 50, 816, 1111) << true;
        QTest::newRow("past the right edge")
            << "1300:50:816:730" << QRect(1280 - 816, 50, 816, 730) << true;
        QTest::newRow("above the top") << "100:-40:816:730" << QRect(100, 0, 816, 730) << true;
        QTest::newRow("wider than the work area")
            << "0:0:1500:730" << QRect(0, 0, 1280, 730) << false;
        QTest::newRow("taller than the work area")
            << "0:0:816:1500" << QRect(0, 0, 816, 1200) << false;
        QTest::newRow("left only") << "7:0:816:730" << QRect(7, 0, 816, 730) << true;
    }

    void storedGeometry() {
        QFETCH(QString, Stored);
        QFETCH(QRect, Expected);
        QFETCH(bool, Placed);
        // Only the vorlex section is written, so the ticks checked below keep their defaults.
        F->WriteIni("[vorlex]\nForm1=" + Stored + "\n");
        TForm1* Form = F->Start();
        QCOMPARE(QRect(Form->Left(), Form->Top(), Form->Width(), Form->Height()), Expected);
        QCOMPARE(Form->Widget()->testAttribute(Qt::WA_Moved), Placed);
        QCOMPARE(Checks(Form), QStringLiteral("1101"));
    }

    void storedTicksChangeOnlyTheTicks() {
        // Every tick is inverted here, yet the picture stays visible and the height stays 730.
        // Only the frame tick changes the window.
        F->WriteIni("[CASES_A_COCHER]\nchk_encadrer=0\nchk_image=0\nchk_maxi=1\n"
                    "chk_PrintAndClose=0\n");
        TForm1* Form = F->Start();
        QCOMPARE(Checks(Form), QStringLiteral("0010"));
        QVERIFY(Form->Image1->Visible());
        QCOMPARE(Form->Height(), 730);
        QCOMPARE(Layout(Form), DesignLayout());
        // The frame tick is the one option that the layout restore applies.
        QCOMPARE(Frames(Form), AllFrames(bsNone));
        // Turning frames off keeps the design height of 22.
        QCOMPARE(Form->edit_matricule->Height(), 22);
    }

    void picture_data() {
        QTest::addColumn<QString>("Entry");
        QTest::addColumn<QString>("File");
        QTest::addColumn<QByteArray>("Content");
        QTest::addColumn<QSize>("Expected");
        QTest::addColumn<QString>("Error");
        const QByteArray Png = PngOf(40, 30);
        // In Entry, "-" writes no IMAGE key and "" writes an empty one. In File, a trailing "/"
        // makes a folder, "|" makes a FIFO, and empty makes nothing. In Error, "" expects no box
        // and "*" expects an error box whose text is not checked.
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
        // chk_encadrer=0 and StoredLayout make a completed layout restore visible as Top 10 with
        // no frames.
        QString Ini = "[CASES_A_COCHER]\nchk_encadrer=0\n" + StoredLayout;
        if (Entry != "-")
            Ini += "[OPTIONS]\nIMAGE=" + (Entry.isEmpty() ? QString() : F->Folder() + Entry) + "\n";
        F->WriteIni(Ini);
        if (File.endsWith(u'/'))
            QVERIFY(QDir(F->Folder()).mkdir(File));
        else if (File.endsWith(u'|'))
            QCOMPARE(mkfifo(QFile::encodeName(F->Folder() + File.chopped(1)).constData(), 0600), 0);
        else if (!File.isEmpty())
            TProgramFolder::WriteFile(F->Folder() + File, Content);
        // The bytes are taken before start so the last check can prove that starting never
        // rewrites the settings file, even after an error.
        const QByteArray Before = [&] {
            QFile Settings(F->IniPath());
            Settings.open(QIODevice::ReadOnly);
            return Settings.readAll();
        }();

        TForm1* Form = F->Start();
        QCOMPARE(PictureSize(Form), Expected);
        if (Error.isEmpty()) {
            QVERIFY(F->Boxes.empty());
            // Top 10 from StoredLayout confirms that the layout restore ran.
            QCOMPARE(Form->edit_matricule->Top(), 10);
            QCOMPARE(Frames(Form), AllFrames(bsNone));
        } else {
            QCOMPARE(F->Boxes.size(), 1);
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
        TProgramFolder::WriteFile(F->Folder() + "image.png", PngOf(40, 30));
        // The geometry fails on its first part. The error box appears, and the ticks, picture and
        // layout stored after it are not applied, yet the window is still the main form.
        F->WriteIni("[vorlex]\nForm1=a:b:c:d\n[CASES_A_COCHER]\nchk_maxi=1\nchk_encadrer=0\n" +
                    StoredLayout);
        TForm1* Form = F->Start();
        QCOMPARE(F->Boxes.size(), 1);
        QCOMPARE(F->Boxes[0].Type, mtError);
        QCOMPARE(F->Boxes[0].Text, QStringLiteral("''a'' n'est pas une valeur entière valide"));
        QCOMPARE(Checks(Form), QStringLiteral("1101"));
        QCOMPARE(PictureSize(Form), QSize(783, 1108));
        QCOMPARE(Layout(Form), DesignLayout());
        QCOMPARE(Frames(Form), AllFrames(bsSingle));
        QCOMPARE(Application->MainForm(), Form);
    }

    // Each way a stored geometry is refused: the conversion error, and the
    // window at its design size, its place left to the window manager.
    void refusedGeometryLeavesThePlaceToTheWindowManager_data() {
        QTest::addColumn<QString>("Stored");
        QTest::addColumn<QString>("BadPart");
        QTest::newRow("text") << "gauche:50:816:730"
                              << "gauche";
        QTest::newRow("blank before a colon") << "100 :50:816:730"
                                              << "100 ";
        QTest::newRow("blank part") << "100::816:730"
                                    << "";
        QTest::newRow("too few parts") << "100:50"
                                       << "";
        QTest::newRow("bad height, after the rest") << "100:50:900:7x0"
                                                    << "7x0";
    }

    void refusedGeometryLeavesThePlaceToTheWindowManager() {
        QFETCH(QString, Stored);
        QFETCH(QString, BadPart);
        F->WriteIni("[vorlex]\nForm1=" + Stored + "\n");
        TForm1* Form = F->Start();
        QCOMPARE(F->Boxes.size(), 1);
        QCOMPARE(F->Boxes[0].Type, mtError);
        QCOMPARE(F->Boxes[0].Text,
                 QStringLiteral("''%1'' n'est pas une valeur entière valide").arg(BadPart));
        QVERIFY(!Form->Widget()->testAttribute(Qt::WA_Moved));
        QCOMPARE(QRect(Form->Left(), Form->Top(), Form->Width(), Form->Height()),
                 QRect(0, 0, 816, 730));
        QCOMPARE(Form->ClientHeight(), 700);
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
        // Only the named field's entry changes; every other field must stay at its design place.
        Places[FieldNames().indexOf(Name)] = Expected;
        QCOMPARE(Layout(Form), Places);
        // Frames stay on because no stored tick turns chk_encadrer off.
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
            // TEdit fields get the font's character height plus 6. edit_med and edit_med2 keep
            // their design heights of 83 and 78.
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
        // The reset's confirmation box is answered with this value instead of Answer.
        F->ConfirmAnswer = Answer;
        Form->Rinitiliser1->Click();
        QCOMPARE(F->Boxes.size(), 1);
        QCOMPARE(F->Boxes[0].Type, mtConfirmation);
        QCOMPARE(F->Boxes[0].Caption, QStringLiteral("Confirmer"));
        QCOMPARE(F->Boxes[0].Buttons, TMsgDlgButtons({mbOK, mbCancel}));
        QCOMPARE(F->Boxes[0].Text,
                 QStringLiteral("Repositionner tous les champs en haut de l'écran ?\r\n\r\n"
                                "Pour retrouver les positions d'origine : choisir l'option => "
                                "\"Réglage d'usine\""));
        QStringList Expected = DesignLayout();
        if (Answer == mrOk) {
            // Fields whose names start with edit_med are skipped and do not advance N. Every other
            // field goes to Left 50, Width 200 and Top 50 + 32*N. Edit_DATE2 is the eleventh
            // stacked field, so 50 + 352 = 402.
            int N = 0;
            for (int I = 0; I < Expected.size(); ++I)
                if (!FieldNames()[I].startsWith("edit_med"))
                    Expected[I] = QStringLiteral("%1:50:200").arg(50 + 32 * ++N);
            QCOMPARE(Expected[11], QStringLiteral("402:50:200"));
        }
        // With Cancel, nothing moves and the layout stays at the design.
        QCOMPARE(Layout(Form), Expected);
        for (const TFieldDesign& Design : FieldDesigns())
            QCOMPARE(Field(Form, Design.Name)->Height(), Design.Height);
        // The reset itself writes no settings file.
        QVERIFY(!QFile::exists(F->IniPath()));
    }

    void resetThenCloseStoresTheStackedPlaces() {
        TForm1* Form = F->Start();
        Form->Rinitiliser1->Click();
        Form->Close();
        // Closing stores the stacked place, while edit_med2 keeps its design 946.
        QCOMPARE(F->ReadIni()["Edit_DATE2"]["TOP"], QStringLiteral("402"));
        QCOMPARE(F->ReadIni()["edit_med2"]["TOP"], QStringLiteral("946"));
    }

    void aCloseWhileScrolledMovesNothingAtTheNextStart() {
        TForm1* Form = F->Start();
        Form->Show();
        Form->ScrollBox1->SetScrollPosition(100);
        // Tops are measured in the view, so scrolling by 100 shows edit_matricule at 437 - 100.
        QCOMPARE(Form->edit_matricule->Top(), 437 - 100);
        // The reset while scrolled stacks the fields at the top of the view.
        Form->Rinitiliser1->Click();
        // The stacking is measured in the view: 50 + 32*1 = 82, which is 182 on the picture.
        QCOMPARE(Form->edit_matricule->Top(), 82);
        QCOMPARE(Form->Edit_DATE2->Top(), 402);
        QCOMPARE(Form->edit_med->Top(), 582 - 100);
        Form->SaveEDIT1->Click();
        QVERIFY(!Application->Terminated());
        TProgramFolder::TIniContent Ini = F->ReadIni();
        // Save stores tops on the picture, that is the view top plus the scroll: 82+100=182,
        // 402+100=502 and 482+100=582. It writes no vorlex section and keeps the program running.
        QCOMPARE(Ini["edit_matricule"]["TOP"], QStringLiteral("182"));
        QCOMPARE(Ini["Edit_DATE2"]["TOP"], QStringLiteral("502"));
        QCOMPARE(Ini["edit_med"]["TOP"], QStringLiteral("582"));
        QCOMPARE(Ini["edit_med"]["LEFT"], QStringLiteral("184"));
        QVERIFY(!Ini.contains("vorlex"));

        Form->ScrollBox1->SetScrollPosition(40);
        Form->Close();
        QVERIFY(Application->Terminated());
        // Closing at scroll 40 leaves the stored tops where the save put them.
        QCOMPARE(F->ReadIni()["edit_matricule"]["TOP"], QStringLiteral("182"));
        QCOMPARE(F->ReadIni()["edit_med2"]["TOP"], QStringLiteral("946"));

        // The next start, unscrolled, shows every field where it was on
        // the picture.
        Form = F->Restart();
        QCOMPARE(Form->ScrollBox1->ScrollPosition(), 0);
        QCOMPARE(Form->edit_matricule->Top(), 182);
        QCOMPARE(Form->Edit_DATE2->Top(), 502);
        QCOMPARE(Form->edit_med->Top(), 582);
    }

    void frameRule() {
        TForm1* Form = F->Start();
        // Turning frames off and on changes every field's frame together and leaves places and
        // heights as designed.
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
        // edit_med is not resized when the frame comes back.
        QCOMPARE(Form->edit_med->Height(), 83);
    }

    void fermerStoresAndEnds() {
        TForm1* Form = F->Start();
        // Changes made in the window reach the file through Fermer.
        Form->edit_patient->SetLeft(77);
        Form->chk_maxi->SetChecked(true);
        Form->Fermer1->Click();
        QVERIFY(Application->Terminated());
        const TProgramFolder::TIniContent Ini = F->ReadIni();
        QCOMPARE(Ini["edit_patient"]["LEFT"], QStringLiteral("77"));
        QCOMPARE(Ini["CASES_A_COCHER"]["chk_maxi"], QStringLiteral("1"));
    }

    void closeBoxStoresAndEnds() {
        TForm1* Form = F->Start();
        Form->Show();
        Form->Widget()->close();
        QVERIFY(Application->Terminated());
        // These are the same fifteen sections that a close stores.
        QCOMPARE(F->ReadIni().size(), 15);
    }

    void aCloseThatCannotWriteKeepsTheProgramRunning_data() {
        QTest::addColumn<bool>("CloseBox");
        QTest::addColumn<QString>("Fault");
        QTest::newRow("close box, read-only file") << true << "read-only file";
        QTest::newRow("Fermer, read-only file") << false << "read-only file";
        QTest::newRow("close box, read-only folder") << true << "read-only folder";
        QTest::newRow("close box, full disk") << true << "full disk";
        QTest::newRow("Fermer, full disk") << false << "full disk";
        QTest::newRow("close box, rename fails") << true << "rename fails";
    }

    void aCloseThatCannotWriteKeepsTheProgramRunning() {
        QFETCH(bool, CloseBox);
        QFETCH(QString, Fault);
        F->WriteIni("[CASES_A_COCHER]\nchk_maxi=1\n");
        const QByteArray Before = F->IniBytes();
        // Faults are keyed by the folder's canonical path.
        TFileFaults Faults(QDir(F->Folder()).canonicalPath());
        if (Fault == "read-only file")
            QVERIFY(QFile::setPermissions(F->IniPath(), QFile::ReadOwner | QFile::ReadGroup));
        if (Fault == "read-only folder")
            QVERIFY(QFile::setPermissions(F->Folder(), QFile::ReadOwner | QFile::ExeOwner));
        if (Fault == "full disk")
            Faults.Fail(TFileStep::Write, ENOSPC);
        if (Fault == "rename fails")
            Faults.Fail(TFileStep::Replace, EIO);
        TForm1* Form = F->Start();
        Form->Show();
        // Two attempts in a row show that a failed close can be tried again. Each attempt gives
        // one error box naming the file and leaves the program running and visible.
        for (int Attempt = 1; Attempt <= 2; ++Attempt) {
            if (CloseBox)
                Form->Widget()->close();
            else
                RunHandler([Form] { Form->Fermer1->Click(); });
            QCOMPARE(F->Boxes.size(), Attempt);
            QCOMPARE(F->Boxes.back().Type, mtError);
            QCOMPARE(F->Boxes.back().Text, "Impossible d'écrire dans " + F->IniPath());
            QVERIFY(!Application->Terminated());
            QVERIFY(Form->Widget()->isVisible());
        }
        QCOMPARE(F->IniBytes(), Before);
        // The file stays byte-identical, and no other file, hidden or not, remains in the folder
        // after the failures.
        QCOMPARE(QDir(F->Folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"vorlex.INI"});
        // The factory reset still ends the program.
        Form->Rinitialisertouselsrglages1->Click();
        QVERIFY(Application->Terminated());
    }

    void aCloseAndASaveAreOneReplaceEach() {
        TFileFaults Faults(QDir(F->Folder()).canonicalPath());
        const QString Ini = QDir(F->Folder()).canonicalPath() + "/vorlex.INI";
        TForm1* Form = F->Start();
        Form->SaveEDIT1->Click();
        // Placed counts each replace of the settings file. A save makes one replace with only the
        // 13 field sections, and a close makes a second with 15.
        QCOMPARE(Faults.Placed().count(Ini), 1);
        QCOMPARE(F->ReadIni().size(), 13);
        Form->Close();
        QVERIFY(Application->Terminated());
        QCOMPARE(Faults.Placed().count(Ini), 2);
        QCOMPARE(F->ReadIni().size(), 15);
    }

    void factoryReset_data() {
        QTest::addColumn<bool>("Stored");
        QTest::addColumn<bool>("ReadOnly");
        QTest::newRow("settings stored") << true << false;
        QTest::newRow("no settings") << false << false;
        QTest::newRow("read-only settings") << true << true;
    }

    void factoryReset() {
        QFETCH(bool, Stored);
        QFETCH(bool, ReadOnly);
        if (Stored)
            F->WriteIni("[CASES_A_COCHER]\nchk_maxi=1\n" + StoredLayout);
        if (ReadOnly)
            QVERIFY(QFile::setPermissions(F->IniPath(), QFile::ReadOwner | QFile::ReadGroup));
        const TProgramFolder::TIniContent Before = F->ReadIni();
        const QString Log = F->Folder() + "vorlex.log";
        TProgramFolder::WriteFile(Log, "[01/01/2026]\nDUPONT Jean (01/02/1950)=VAXIGRIP\n");
        TForm1* Form = F->Start();
        // This move is not stored: in the read-only row the next start shows Top 10 from the file,
        // not 5.
        Form->edit_matricule->SetTop(5);
        Form->Rinitialisertouselsrglages1->Click();
        QVERIFY(Application->Terminated());
        QCOMPARE(F->Boxes.size(), 1);
        QCOMPARE(F->Boxes[0].Type, mtCustom);
        QCOMPARE(F->Boxes[0].Buttons, TMsgDlgButtons({mbOK}));
        QCOMPARE(
            F->Boxes[0].Text,
            QStringLiteral("Vous devrez redémarrer l'application pour retrouver les paramètres "
                           "d'usine !"));
        // Pending events are processed before the file check, so anything the reset queued has run
        // by then.
        QCoreApplication::processEvents();
        QCOMPARE(QFile::exists(F->IniPath()), ReadOnly);
        if (ReadOnly) {
            QCOMPARE(F->ReadIni(), Before);
            // It is read again at the next start.
            TForm1* Again = F->Restart();
            QVERIFY(Again->chk_maxi->Checked());
            QCOMPARE(Again->edit_matricule->Top(), 10);
        }
        QFile LogFile(Log);
        QVERIFY(LogFile.open(QIODevice::ReadOnly));
        // The log file beside the settings file is left exactly as written.
        QCOMPARE(LogFile.readAll(),
                 QByteArray("[01/01/2026]\nDUPONT Jean (01/02/1950)=VAXIGRIP\n"));
    }
};

const QString TestForm1Lifecycle::StoredLayout = QStringLiteral("[edit_matricule]\nTOP=10\n");

// QTEST_MAIN provides main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestForm1Lifecycle)
#include "tst_form1_lifecycle.moc"
