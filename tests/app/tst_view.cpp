/*
 * Drives Form1 inside a TVoucherSession to check the view options, the field font, picture drops,
 * the "Options" caption button and the help box. The picture and maxi ticks decide whether Image1
 * shows and how tall the window is. The font command depends on a default printer, and a fake font
 * dialog answers it. A chosen font reaches every edit field and the FONT section of the ini file.
 * Dropped files load into Image1 and are stored under OPTIONS/IMAGE. cleanup removes the fake font
 * dialog, popup chooser and printer list after each test.
 */
#include "ScriptedInput.h"
#include "VoucherSession.h"
#include "core/Exceptions.h"
#include "forms/PopupMenu.h"
#include "printing/PrinterList.h"
#include "qm32_ini.h"

#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

// View options, the field font, the picture drop, the "Options" button and
// the help box.
class TstView : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void pictureShownOrHidden();
    void heightFollowsTheTick_data();
    void heightFollowsTheTick();
    void doubleClickOnThePicture_data();
    void doubleClickOnThePicture();
    void onlyThePictureAnswersADoubleClick();
    void fontChosenAppliesToEveryField();
    void fontCancelledChangesNothing();
    void fontNeedsADefaultPrinter();
    void drop_data();
    void drop();
    void realDropOnTheWindow_data();
    void realDropOnTheWindow();
    void dropWhilePictureHidden();
    void optionsButtonOpensMenuNearPointer();
    void helpBox();
};

namespace {

// Returns a PNG in memory of one plain colour, for writing to disk or for patching.
QByteArray PngOf(int Width, int Height, QColor Color) {
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(Color);
    QByteArray Data;
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Data;
}

// Bitwise CRC: the register starts at all ones and takes each byte in, then eight shift steps
// follow. A step XORs the constant in only when the low bit was 1, because 0u minus 1 is all ones
// and 0u minus 0 is zero. The result is inverted at the end.
quint32 Crc32(const QByteArray& Data) {
    quint32 Crc = 0xffffffffu;
    for (const char Byte : Data) {
        Crc ^= static_cast<quint8>(Byte);
        for (int Bit = 0; Bit < 8; ++Bit)
            Crc = (Crc >> 1) ^ (0xedb88320u & (0u - (Crc & 1u)));
    }
    return ~Crc;
}

// A small PNG whose header claims a huge picture.
QByteArray BombPng() {
    QByteArray Data = PngOf(8, 8, Qt::blue);
    const qsizetype Ihdr = Data.indexOf("IHDR");
    // The 17 bytes are the four-byte chunk type followed by its 13 data bytes, the part the chunk
    // CRC covers; width is data bytes 0 to 3 and height bytes 4 to 7.
    QByteArray Chunk = Data.mid(Ihdr, 17);
    for (int I = 0; I < 2; ++I) {
        // Each side is written big-endian, most significant byte first, so the header claims 60000
        // by 60000 while the pixel data is still 8 by 8.
        const quint32 Side = 60000;
        for (int B = 0; B < 4; ++B)
            Chunk[4 + 4 * I + B] = static_cast<char>(Side >> (24 - 8 * B));
    }
    // The CRC is recomputed over the patched type and data, then stored in the four bytes that
    // follow them, so a header check still passes and only the claimed size is wrong.
    const quint32 Crc = Crc32(Chunk);
    Data.replace(Ihdr, 17, Chunk);
    for (int B = 0; B < 4; ++B)
        Data[Ihdr + 17 + B] = static_cast<char>(Crc >> (24 - 8 * B));
    return Data;
}

void WriteFile(const QString& Path, const QByteArray& Data) {
    QFile File(Path);
    // QVERIFY returns from this helper alone on failure; the calling test goes on.
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.write(Data);
}

QSize PictureSize() {
    return {Form1->Image1->Picture().Width(), Form1->Image1->Picture().Height()};
}

QString StoredImage() {
    return ReadIniString("OPTIONS", "IMAGE", "<none>", QString());
}

QList<QPair<QString, int>> FieldFonts() {
    QList<QPair<QString, int>> Fonts;
    // Each edit field becomes one pair; size and style are packed as size times 100 plus the style
    // value, so size 12 bold is 1200 plus fsBold.
    for (int I = 0; I < Form1->ComponentCount(); ++I)
        if (auto* Edit = dynamic_cast<TCustomEdit*>(Form1->Components(I)))
            Fonts << qMakePair(Edit->Font().Name(),
                               Edit->Font().Size() * 100 + static_cast<int>(Edit->Font().Style()));
    return Fonts;
}

} // namespace

void TstView::cleanup() {
    // Each fake is cleared so the next test gets the real dialog, popup and printer list.
    SetFontDialogAnswerForTests(nullptr);
    SetPopupChoiceForTests(nullptr);
    SetPrintersForTests(std::nullopt);
}

void TstView::pictureShownOrHidden() {
    TVoucherSession Session;
    // A fresh session starts with the picture ticked; the matricule field must stay visible while
    // the picture is hidden.
    QVERIFY(Form1->chk_image->Checked());
    Form1->chk_image->Click();
    QVERIFY(!Form1->chk_image->Checked());
    QVERIFY(!Form1->Image1->Visible());
    QVERIFY(Form1->edit_matricule->Visible());
    Form1->chk_image->Click();
    QVERIFY(Form1->Image1->Visible());
}

void TstView::heightFollowsTheTick_data() {
    QTest::addColumn<bool>("TickBefore");
    QTest::addColumn<int>("Height");
    // Ticked gives a height of 1111 and unticked gives 730; the click toggles the tick set just
    // before it.
    QTest::newRow("ticked by the click") << false << 1111;
    QTest::newRow("unticked by the click") << true << 730;
}

void TstView::heightFollowsTheTick() {
    QFETCH(bool, TickBefore);
    QFETCH(int, Height);
    TVoucherSession Session;
    const QRect Before = Form1->Widget()->frameGeometry();
    Form1->chk_maxi->SetChecked(TickBefore);
    Form1->chk_maxi->Click();
    QCOMPARE(Form1->Height(), Height);
    // Only the height changes; left, top and width must match the frame geometry from before the
    // click.
    QCOMPARE(Form1->Left(), Before.left());
    QCOMPARE(Form1->Top(), Before.top());
    QCOMPARE(Form1->Width(), Before.width());
}

void TstView::doubleClickOnThePicture_data() {
    QTest::addColumn<bool>("TickBefore");
    QTest::addColumn<int>("HeightBefore");
    QTest::addColumn<int>("HeightAfter");
    QTest::addColumn<bool>("TickAfter");
    QTest::newRow("ticked folds") << true << 1111 << 730 << false;
    QTest::newRow("unticked unfolds") << false << 730 << 1111 << true;
    // The tick decides, whatever the height.
    QTest::newRow("ticked but folded stays folded") << true << 730 << 730 << false;
    QTest::newRow("unticked but unfolded stays unfolded") << false << 1111 << 1111 << true;
}

void TstView::doubleClickOnThePicture() {
    QFETCH(bool, TickBefore);
    QFETCH(int, HeightBefore);
    QFETCH(int, HeightAfter);
    QFETCH(bool, TickAfter);
    TVoucherSession Session;
    // Setting the height before the tick keeps the tick's own handler from setting the height
    // again.
    Form1->SetHeight(HeightBefore);
    Form1->chk_maxi->SetChecked(TickBefore);
    QTest::mouseDClick(Form1->Image1->Widget(), Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(Form1->Height(), HeightAfter);
    QCOMPARE(Form1->chk_maxi->Checked(), TickAfter);
}

void TstView::onlyThePictureAnswersADoubleClick() {
    TVoucherSession Session;
    // With the picture hidden, double clicks on the scroll box, a field and the window itself must
    // neither unfold the window nor tick maxi.
    Form1->chk_image->Click();
    QVERIFY(!Form1->Image1->Visible());
    for (QWidget* Target :
         {Form1->ScrollBox1->ClientWidget(), Form1->edit_matricule->Widget(), Form1->Widget()})
        QTest::mouseDClick(Target, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(Form1->Height(), 730);
    QVERIFY(!Form1->chk_maxi->Checked());
}

void TstView::fontChosenAppliesToEveryField() {
    TVoucherSession Session;
    // A default printer is required before the font dialog opens.
    SetPrintersForTests(TPrinterChoice{{"PDF"}, "PDF"});
    Form1->edit_matricule->Font().SetStyle(fsItalic);
    TFont Preset;
    // The fake dialog records the font it was given and then answers with DejaVu Sans 12 bold;
    // returning true means the choice was accepted.
    SetFontDialogAnswerForTests([&](TFont& Font) {
        Preset.SetName(Font.Name());
        Preset.SetSize(Font.Size());
        Preset.SetStyle(Font.Style());
        Font.SetName("DejaVu Sans");
        Font.SetSize(12);
        Font.SetStyle(fsBold);
        return true;
    });
    Session.Run([] { Form1->Police1->Click(); });
    QVERIFY(Session.Boxes.isEmpty());
    // The preset is Tahoma 10 taken from edit_matricule, including the italic style set just
    // above.
    QCOMPARE(Preset.Name(), QStringLiteral("Tahoma"));
    QCOMPARE(Preset.Size(), 10);
    QCOMPARE(Preset.Style(), fsItalic);
    // Each of the 13 edit fields must carry the chosen font, packed as 1200 plus fsBold.
    QCOMPARE(FieldFonts(), (QList<QPair<QString, int>>(13, {"DejaVu Sans", 1200 + int(fsBold)})));
    QCOMPARE(ReadIniString("FONT", "NAME", "", QString()), QStringLiteral("DejaVu Sans"));
    QCOMPARE(ReadIniInteger("FONT", "SIZE", 0, QString()), 12);
}

void TstView::fontCancelledChangesNothing() {
    TVoucherSession Session;
    SetPrintersForTests(TPrinterChoice{{"PDF"}, "PDF"});
    const auto Before = FieldFonts();
    // The fake changes the size and then cancels; the fields and the ini file must not show the
    // change.
    SetFontDialogAnswerForTests([](TFont& Font) {
        Font.SetSize(20);
        return false;
    });
    Session.Run([] { Form1->Police1->Click(); });
    QCOMPARE(FieldFonts(), Before);
    QCOMPARE(ReadIniString("FONT", "NAME", "<none>", QString()), QStringLiteral("<none>"));
    QCOMPARE(ReadIniString("FONT", "SIZE", "<none>", QString()), QStringLiteral("<none>"));
}

void TstView::fontNeedsADefaultPrinter() {
    TVoucherSession Session;
    // An empty default printer name must stop the command before the dialog is asked.
    SetPrintersForTests(TPrinterChoice{{"PDF"}, ""});
    bool Opened = false;
    // The assignment's value, true, is also the dialog's answer, so the fake both records the call
    // and accepts.
    SetFontDialogAnswerForTests([&](TFont&) { return Opened = true; });
    const auto Before = FieldFonts();
    Session.Run([] { Form1->Police1->Click(); });
    QVERIFY(!Opened);
    QCOMPARE(Session.Boxes.size(), 1);
    QCOMPARE(Session.Boxes.first().Type, mtError);
    QCOMPARE(Session.Boxes.first().Text,
             QStringLiteral("Aucune imprimante par défaut sélectionnée"));
    QCOMPARE(FieldFonts(), Before);
    QCOMPARE(ReadIniString("FONT", "NAME", "<none>", QString()), QStringLiteral("<none>"));
}

void TstView::drop_data() {
    QTest::addColumn<QStringList>("Names");
    QTest::addColumn<QSize>("Loaded");
    QTest::addColumn<QString>("Error");

    // A default QSize is invalid; these rows expect no picture to load.
    const QSize None;
    QTest::newRow("png") << QStringList{"a.png"} << QSize(40, 30) << "";
    QTest::newRow("upper-case JPG") << QStringList{"b.JPG"} << QSize(41, 31) << "";
    QTest::newRow("two dots") << QStringList{"c.d.PNG"} << QSize(40, 30) << "";
    // With several files, only the first is used, here the 42 by 32 bitmap.
    QTest::newRow("three files: the first")
        << QStringList{"e.bmp", "a.png", "b.JPG"} << QSize(42, 32) << "";
    QTest::newRow("gif") << QStringList{"f.gif"} << None
                         << "Extension de fichier image inconnue (.gif)";
    QTest::newRow("no extension") << QStringList{"noext"} << None
                                  << "Extension de fichier image inconnue (.)";
    // The remaining rows expect the file name inside a longer error text rather than an exact
    // message.
    QTest::newRow("folder") << QStringList{"folder.png"} << None << "folder.png";
    QTest::newRow("missing") << QStringList{"missing.png"} << None << "missing.png";
    QTest::newRow("truncated") << QStringList{"truncated.png"} << None << "truncated.png";
    QTest::newRow("not a picture") << QStringList{"text.jpg"} << None << "text.jpg";
    // A file that claims 60000 by 60000 pixels must be refused rather than decoded.
    QTest::newRow("decompression bomb") << QStringList{"bomb.png"} << None << "bomb.png";
    QTest::newRow("pipe") << QStringList{"pipe.png"} << None
                          << "pipe.png : ce n'est pas un fichier ordinaire.";
    // zero.bmp is a symbolic link to /dev/zero; it must be refused as not a regular file, like the
    // pipe.
    QTest::newRow("device") << QStringList{"zero.bmp"} << None
                            << "zero.bmp : ce n'est pas un fichier ordinaire.";
    // An empty drop must do nothing: no box, no stored path, ImagePath unchanged.
    QTest::newRow("nothing") << QStringList{} << None << "";
}

void TstView::drop() {
    QFETCH(QStringList, Names);
    QFETCH(QSize, Loaded);
    QFETCH(QString, Error);
    TVoucherSession Session;
    const QDir Dir(Session.Folder());
    const QByteArray Png = PngOf(40, 30, Qt::red);
    WriteFile(Dir.filePath("a.png"), Png);
    WriteFile(Dir.filePath("c.d.PNG"), Png);
    QImage Jpeg(41, 31, QImage::Format_RGB32);
    Jpeg.fill(Qt::green);
    QVERIFY(Jpeg.save(Dir.filePath("b.JPG"), "JPG"));
    QImage Bmp(42, 32, QImage::Format_RGB32);
    Bmp.fill(Qt::gray);
    QVERIFY(Bmp.save(Dir.filePath("e.bmp"), "BMP"));
    WriteFile(Dir.filePath("f.gif"), Png);
    WriteFile(Dir.filePath("noext"), Png);
    QVERIFY(Dir.mkdir("folder.png"));
    // Half of a valid PNG, so its header reads but the data runs short.
    WriteFile(Dir.filePath("truncated.png"), Png.left(Png.size() / 2));
    WriteFile(Dir.filePath("text.jpg"), "not a picture");
    WriteFile(Dir.filePath("bomb.png"), BombPng());
    // Nobody writes to the pipe: reading it would wait for ever.
    QCOMPARE(mkfifo(QFile::encodeName(Dir.filePath("pipe.png")).constData(), 0600), 0);
    QVERIFY(QFile::link("/dev/zero", Dir.filePath("zero.bmp")));

    const QSize Before = PictureSize();
    const QString PathBefore = ImagePath;
    QStringList Paths;
    for (const QString& Name : Names)
        Paths << Dir.filePath(Name);
    // The handler is called directly with paths, skipping any drag and drop events.
    Session.Run([&] { Form1->JvDragDrop1Drop(Form1->JvDragDrop1, QPoint(10, 10), Paths); });

    // On success, the picture size, the ini entry and ImagePath must all match the first dropped
    // file.
    if (Loaded.isValid()) {
        QVERIFY(Session.Boxes.isEmpty());
        QCOMPARE(PictureSize(), Loaded);
        QCOMPARE(StoredImage(), Paths.first());
        QCOMPARE(ImagePath, Paths.first());
        return;
    }
    QCOMPARE(PictureSize(), Before);
    // A failed or empty drop must not write OPTIONS/IMAGE.
    QCOMPARE(StoredImage(), QStringLiteral("<none>"));
    if (Error.isEmpty()) {
        QVERIFY(Session.Boxes.isEmpty());
        QCOMPARE(ImagePath, PathBefore);
        return;
    }
    QCOMPARE(Session.Boxes.size(), 1);
    QCOMPARE(Session.Boxes.first().Type, mtError);
    // Only the extension messages are compared whole; the others are checked by the file name they
    // must contain.
    if (Error.startsWith("Extension"))
        QCOMPARE(Session.Boxes.first().Text, Error);
    else
        QVERIFY2(Session.Boxes.first().Text.contains(Error),
                 qPrintable(Session.Boxes.first().Text));
    // The path is taken before the load, so a failed load keeps it.
    QCOMPARE(ImagePath, Paths.first());
}

void TstView::realDropOnTheWindow_data() {
    QTest::addColumn<QString>("Target");
    QTest::newRow("picture") << "Image1";
    QTest::newRow("field") << "edit_matricule";
    QTest::newRow("memo") << "edit_med";
    QTest::newRow("window with its caption row") << "Form1";
}

void TstView::realDropOnTheWindow() {
    QFETCH(QString, Target);
    TVoucherSession Session;
    const QString Path = QDir(Session.Folder()).filePath("dropped.png");
    WriteFile(Path, PngOf(50, 60, Qt::yellow));
    const QString FieldText = Form1->edit_matricule->Text();

    QMimeData Data;
    Data.setUrls({QUrl::fromLocalFile(Path)});
    // The text is set as well as the URL, so a field that accepts text could insert the path; the
    // last check proves it does not.
    Data.setText(Path);
    // The window is picked by its own name, and every other target is looked up as a component of
    // Form1.
    QWidget* Widget = Target == Form1->Name()
                          ? Form1->Widget()
                          : dynamic_cast<TControl*>(Form1->FindComponent(Target))->Widget();
    const QPointF At(5, 5);
    // The drag enter must be accepted on each target, not only on the picture, or the drop would
    // not count.
    QDragEnterEvent Enter(At.toPoint(), Qt::CopyAction, &Data, Qt::LeftButton, {});
    QApplication::sendEvent(Widget, &Enter);
    QVERIFY(Enter.isAccepted());
    QDropEvent Drop(At, Qt::CopyAction, &Data, Qt::LeftButton, {});
    QApplication::sendEvent(Widget, &Drop);

    QVERIFY(Session.Boxes.isEmpty());
    QCOMPARE(PictureSize(), QSize(50, 60));
    QCOMPARE(StoredImage(), Path);
    // The field text is checked to stay the same, so the drop went to the picture and not into the
    // field.
    QCOMPARE(Form1->edit_matricule->Text(), FieldText);
}

void TstView::dropWhilePictureHidden() {
    TVoucherSession Session;
    const QString Path = QDir(Session.Folder()).filePath("hidden.png");
    WriteFile(Path, PngOf(20, 20, Qt::black));
    // Hiding the picture first shows that a drop still loads and stores the file, and the picture
    // appears with it once shown again.
    Form1->chk_image->Click();
    Session.Run([&] { Form1->JvDragDrop1Drop(Form1->JvDragDrop1, QPoint(), {Path}); });
    QCOMPARE(StoredImage(), Path);
    QVERIFY(!Form1->Image1->Visible());
    Form1->chk_image->Click();
    QVERIFY(Form1->Image1->Visible());
    QCOMPARE(PictureSize(), QSize(20, 20));
}

void TstView::optionsButtonOpensMenuNearPointer() {
    TVoucherSession Session;
    // The scripted pointer starts at screen point 500, 400 and stays in force while Override
    // lives.
    TScriptedInput Pointer(TInputStep{QPoint(500, 400)});
    TInputOverride Override(Pointer);
    QList<QPair<TPopupMenu*, QPoint>> Opened;
    // The fake chooser records each menu and point and picks nothing, so no menu item runs.
    SetPopupChoiceForTests([&](TPopupMenu* Menu, QPoint Point) {
        Opened << qMakePair(Menu, Point);
        return nullptr;
    });
    Form1->JvCaptionButton2->Press();
    Pointer.SetState(TInputStep{QPoint(120, 5)});
    // The second press happens after the pointer moves to 120, 5, so the menu position follows the
    // pointer at the moment of each press.
    Form1->JvCaptionButton2->Press();
    QCOMPARE(Opened.size(), 2);
    QCOMPARE(Opened.at(0).first, Form1->PopupMenu1);
    // The menu opens 200 pixels left of the pointer and 10 below it: 500 and 400 give 300 and 410.
    QCOMPARE(Opened.at(0).second, QPoint(300, 410));
    // The same offset applies with no clamping to the screen: 120 and 5 give minus 80 and 15.
    QCOMPARE(Opened.at(1).second, QPoint(-80, 15));
}

void TstView::helpBox() {
    TVoucherSession Session;
    // The help menu item and the third caption button must both open the same box.
    for (const auto& Open : {std::function<void()>([] { Form1->Aide1->Click(); }),
                             std::function<void()>([] { Form1->JvCaptionButton3->Press(); })}) {
        // Clearing between the two ways keeps each run's single box apart from the other run's
        // box.
        Session.Boxes.clear();
        Session.Run(Open);
        QCOMPARE(Session.Boxes.size(), 1);
        const TMessageBoxRecord& Box = Session.Boxes.first();
        QCOMPARE(Box.Type, mtInformation);
        QCOMPARE(Box.Caption, QStringLiteral("Informations"));
        QCOMPARE(Box.Buttons, TMsgDlgButtons{mbOK});
        QCOMPARE(Box.Text,
                 QStringLiteral("Pour déplacer un champ:\r\nTOUCHE CTRL\r\n\r\nPour redimensionner "
                                "un champ:\r\nTOUCHE MAJ\r\n\r\nATTENTION la souris doit être "
                                "parfaitement immobile au moment précis du clic sur le champ"));
    }
}

QTEST_MAIN(TstView)
#include "tst_view.moc"
