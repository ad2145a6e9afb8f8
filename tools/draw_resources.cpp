// Draws the pictures embedded in the program into a resources folder:
// - voucher.png: the two-part flu-vaccination voucher shown behind the fields
//   (783 x 1108, RGB, 96 dpi), with a box under each field of the main window;
// - vorlex.ico (32 and 16 px, 32 bits) and vorlex-32.png / vorlex-16.png: a "V" badge.
// Usage: draw_resources <resources folder>. Runs without a display.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QStringList>
#include <QtEndian>
#include <cstdio>

namespace {

// The voucher's size in pixels. SectionBand, CutLine and LegalMentions derive widths from
// VoucherWidth, but most other positions are fixed pixels that assume a width of 783. For example,
// 743 is 783 less a 20-pixel margin on each side.
constexpr int VoucherWidth = 783;
constexpr int VoucherHeight = 1108;
// QImage stores resolution only per meter. 96 dpi is 96 / 0.0254 ≈ 3779.5 dots per meter, rounded
// to 3780, so the saved PNG records 96 dpi.
constexpr int DotsPerMeter96 = 3780;

const QColor Ink(0x33, 0x3b, 0x45);
const QColor SoftInk(0x6b, 0x76, 0x84);
const QColor Title(0x2f, 0x4a, 0x6b);
const QColor BoxLine(0x9d, 0xb2, 0xca);
const QColor BoxFill(0xf4, 0xf7, 0xfb);
const QColor Band(0xe3, 0xec, 0xf5);
const QColor Accent(0x3d, 0x7c, 0xb8);

// Filled by RegisterFonts and read by every MakeFont call, so RegisterFonts must run before any
// text is drawn.
QString FontFamily;

// Sizes are set in pixels rather than points, so text keeps the same size inside the 783-pixel
// picture whatever resolution is recorded.
QFont MakeFont(int PixelSize, bool Bold = false, bool Italic = false) {
    QFont Font(FontFamily);
    Font.setPixelSize(PixelSize);
    Font.setBold(Bold);
    Font.setItalic(Italic);
    return Font;
}

// Tahoma from Wine's fonts when present, the system's sans serif otherwise.
void RegisterFonts() {
    // Only the first file that loads sets FontFamily. Registering the bold file as well makes its
    // face available when MakeFont asks for bold.
    const QStringList Files = {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
                               QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")};
    for (const QString& File : Files) {
        const int Id = QFontDatabase::addApplicationFont(File);
        // addApplicationFont returns -1 when a file is absent or unreadable, and that file is then
        // skipped.
        if (Id >= 0 && FontFamily.isEmpty()) {
            FontFamily = QFontDatabase::applicationFontFamilies(Id).value(0);
        }
    }
    // Reached when neither file loaded.
    if (FontFamily.isEmpty()) {
        FontFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }
}

// All text goes through here. Word wrap is always added, so a string wider than R breaks onto
// further lines, keeping the given alignment.
void Text(QPainter& P, const QRect& R, const QString& S, const QFont& F, const QColor& C,
          int Flags = Qt::AlignLeft | Qt::AlignVCenter) {
    P.setFont(F);
    P.setPen(C);
    P.drawText(R, Flags | Qt::TextWordWrap, S);
}

// A field box: the field of the main window lies exactly on it.
void FieldBox(QPainter& P, int Left, int Top, int Width, int Height) {
    P.setPen(QPen(BoxLine, 1));
    P.setBrush(BoxFill);
    // With an unantialiased 1-pixel pen, drawRect covers one pixel more than the size it is given.
    // Subtracting 1 makes the box cover exactly Width × Height: FieldBox(162, 437, 303, 22) covers
    // x 162–464 and y 437–458.
    P.drawRect(Left, Top, Width - 1, Height - 1);
}

// A label right-aligned against the box that starts at BoxLeft.
void LabelBefore(QPainter& P, int BoxLeft, int Top, int Height, const QString& S) {
    // The label runs from the 16-pixel page margin to 6 pixels before the box. For BoxLeft 162
    // that is x 16, width 140, ending at 156.
    Text(P, QRect(16, Top, BoxLeft - 16 - 6, Height), S, MakeFont(11), Ink,
         Qt::AlignRight | Qt::AlignVCenter);
}

void LabelAbove(QPainter& P, int Left, int Top, int Width, const QString& S) {
    // The 14-pixel strip spans Top-16 to Top-2, with text on its bottom, so the label sits 2
    // pixels above the box.
    Text(P, QRect(Left, Top - 16, Width, 14), S, MakeFont(11, true), Title,
         Qt::AlignLeft | Qt::AlignBottom);
}

void SectionBand(QPainter& P, int Top, int Height, const QString& Heading, const QString& Sub) {
    P.setPen(Qt::NoPen);
    P.setBrush(Band);
    // The band spans the page less a 12-pixel margin on each side. A 5-pixel accent strip marks
    // its left edge, the heading fills the 20 pixels from Top+4, and the subtitle runs from Top+24
    // to 2 pixels above the band's bottom.
    P.drawRect(12, Top, VoucherWidth - 24, Height);
    P.setBrush(Accent);
    P.drawRect(12, Top, 5, Height);
    Text(P, QRect(28, Top + 4, VoucherWidth - 56, 20), Heading, MakeFont(15, true), Title);
    Text(P, QRect(28, Top + 24, VoucherWidth - 56, Height - 26), Sub, MakeFont(11, false, true),
         SoftInk, Qt::AlignLeft | Qt::AlignTop);
}

void Frame(QPainter& P, const QRect& R) {
    P.setPen(QPen(BoxLine, 1));
    P.setBrush(Qt::NoBrush);
    // Moving each edge half a pixel inward puts the 1-pixel outline on pixel centres, so the
    // border stays inside R.
    P.drawRoundedRect(QRectF(R).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void Notice(QPainter& P) {
    Text(P, QRect(20, 14, 743, 30), QStringLiteral("Vaccination contre la grippe saisonnière"),
         MakeFont(22, true), Title, Qt::AlignHCenter | Qt::AlignVCenter);
    Text(P, QRect(20, 44, 743, 18),
         QStringLiteral("Bon de prise en charge du vaccin — mode d'emploi"),
         MakeFont(13, false, true), SoftInk, Qt::AlignHCenter | Qt::AlignVCenter);

    const QRect Box(20, 74, 743, 244);
    Frame(P, Box);
    const QStringList Steps = {
        QStringLiteral("Présentez ce bon, complété par votre médecin, à votre pharmacien : il vous "
                       "remet le vaccin prescrit sans avance de frais."),
        QStringLiteral("Conservez le vaccin au réfrigérateur (entre +2 °C et +8 °C) jusqu'à "
                       "l'injection, sans le congeler."),
        QStringLiteral("Faites-vous vacciner par le professionnel de santé de votre choix ; "
                       "remettez-lui le volet 2 du bon."),
        QStringLiteral("Le volet 1 reste chez le pharmacien, qui le transmet à l'organisme "
                       "d'assurance maladie."),
        QStringLiteral("En cas de fièvre ou de maladie aiguë le jour prévu, demandez conseil avant "
                       "de vous faire vacciner."),
    };
    // Each step takes 44 pixels: a 20-pixel numbered disc at Y+2 and a 34-pixel text area beside
    // it, room for two lines. Starting at 88, the fifth step's text ends at 264+34 = 298, inside
    // the frame's bottom at 318.
    int Y = Box.top() + 14;
    for (int I = 0; I < Steps.size(); ++I) {
        P.setPen(Qt::NoPen);
        P.setBrush(Accent);
        P.drawEllipse(QRect(38, Y + 2, 20, 20));
        // Using the disc's own rectangle with AlignCenter puts the numeral in the disc's middle.
        Text(P, QRect(38, Y + 2, 20, 20), QString::number(I + 1), MakeFont(12, true), Qt::white,
             Qt::AlignCenter);
        Text(P, QRect(70, Y, 680, 34), Steps.at(I), MakeFont(12), Ink,
             Qt::AlignLeft | Qt::AlignVCenter);
        Y += 44;
    }
    // y 322 lies just below the frame, which ends at 74+244 = 318.
    Text(
        P, QRect(20, 322, 743, 16),
        QStringLiteral("Ce bon est personnel. Il n'est valable que pour une seule dose de vaccin."),
        MakeFont(11, false, true), SoftInk, Qt::AlignHCenter | Qt::AlignVCenter);
}

void FirstPart(QPainter& P) {
    // Volet 1 spans y 358 (band) to 665 (the bottom of the 83-pixel boxes at 582).
    SectionBand(P, 358, 54, QStringLiteral("Bon de vaccination antigrippale — volet 1"),
                QStringLiteral("À remettre au pharmacien lors de la délivrance du vaccin. "
                               "Cadre réservé au prescripteur."));

    FieldBox(P, 162, 437, 303, 22);
    // Each label takes the left and top of its box as arguments, so both calls must change
    // together when a box moves.
    LabelBefore(P, 162, 437, 22, QStringLiteral("N° d'immatriculation :"));
    FieldBox(P, 226, 460, 415, 22);
    LabelBefore(P, 226, 460, 22, QStringLiteral("Nom et prénom du bénéficiaire :"));
    FieldBox(P, 235, 486, 158, 22);
    LabelBefore(P, 235, 486, 22, QStringLiteral("Date de naissance :"));
    FieldBox(P, 122, 508, 175, 22);
    LabelBefore(P, 122, 508, 22, QStringLiteral("Code organisme :"));

    LabelAbove(P, 21, 582, 157, QStringLiteral("Produit prescrit"));
    // Date de prescription (643+22) ends at 665, level with the bottoms of the two 83-pixel boxes
    // beside it.
    FieldBox(P, 21, 582, 157, 22);
    LabelAbove(P, 21, 643, 157, QStringLiteral("Date de prescription"));
    FieldBox(P, 21, 643, 157, 22);
    LabelAbove(P, 184, 582, 209, QStringLiteral("Identification du prescripteur"));
    FieldBox(P, 184, 582, 209, 83);

    LabelAbove(P, 420, 582, 340, QStringLiteral("Cadre réservé au pharmacien"));
    FieldBox(P, 420, 582, 340, 83);
    // Drawn after the box so the captions lie on its fill rather than under it.
    Text(P, QRect(430, 588, 320, 16), QStringLiteral("Date de délivrance :"), MakeFont(11),
         SoftInk);
    Text(P, QRect(430, 644, 320, 16), QStringLiteral("Cachet de la pharmacie"), MakeFont(11),
         SoftInk, Qt::AlignRight | Qt::AlignVCenter);
}

// Two handles and two crossing blades, pointing right along the cut line.
void Scissors(QPainter& P, QPointF At) {
    // save/restore keeps the antialiasing hint local. Without it, every shape drawn afterwards on
    // the voucher would be antialiased, and the 1-pixel box outlines would blur.
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    P.setPen(QPen(SoftInk, 1.6));
    P.setBrush(Qt::NoBrush);
    // Handles are centred 4 pixels right of At, 5 above and below. The blades run from x+8 to x+24
    // and cross on the line: with At.x = 16 they end at 40, before the dash starting at 48.
    P.drawEllipse(QPointF(At.x() + 4, At.y() - 5), 4, 3.5);
    P.drawEllipse(QPointF(At.x() + 4, At.y() + 5), 4, 3.5);
    P.drawLine(QPointF(At.x() + 8, At.y() - 4), QPointF(At.x() + 24, At.y() + 3));
    P.drawLine(QPointF(At.x() + 8, At.y() + 4), QPointF(At.x() + 24, At.y() - 3));
    P.restore();
}

void CutLine(QPainter& P) {
    // y 712 lies in the gap between volet 1 (ending at 665) and the volet 2 band (starting at
    // 728). The dashes leave x 250–535 open for the centred caption.
    const int Y = 712;
    QPen Dash(SoftInk, 1, Qt::DashLine);
    P.setPen(Dash);
    P.drawLine(48, Y, 250, Y);
    P.drawLine(535, Y, VoucherWidth - 16, Y);
    Scissors(P, QPointF(16, Y));
    Text(P, QRect(250, Y - 9, 285, 18), QStringLiteral("Découper suivant le pointillé"),
         MakeFont(11, false, true), SoftInk, Qt::AlignCenter);
}

void SecondPart(QPainter& P) {
    // Volet 2 spans y 728 to 1024, the bottom of the two 78-pixel boxes at 946.
    SectionBand(P, 728, 50, QStringLiteral("Bon de vaccination antigrippale — volet 2"),
                QStringLiteral("À remettre au professionnel de santé qui pratique l'injection."));

    FieldBox(P, 162, 789, 255, 22);
    LabelBefore(P, 162, 789, 22, QStringLiteral("N° d'immatriculation :"));
    FieldBox(P, 242, 824, 399, 22);
    LabelBefore(P, 242, 824, 22, QStringLiteral("Nom et prénom du bénéficiaire :"));
    FieldBox(P, 242, 852, 151, 22);
    // This label is placed by hand: x 130–236, 6 pixels before its box at 242. It is only 15
    // pixels tall, so it ends at 867, just above the box at 868 that starts at the same x.
    Text(P, QRect(130, 852, 106, 15), QStringLiteral("Date de naissance :"), MakeFont(11), Ink,
         Qt::AlignRight | Qt::AlignVCenter);
    FieldBox(P, 130, 868, 106, 22);
    LabelBefore(P, 130, 868, 22, QStringLiteral("Code organisme :"));

    LabelAbove(P, 184, 946, 209, QStringLiteral("Identification du prescripteur"));
    FieldBox(P, 184, 946, 209, 78);
    // The label strip spans 986–1000. The box ends at 1002+22 = 1024, level with the bottoms of
    // the 78-pixel boxes.
    LabelAbove(P, 34, 1002, 120, QStringLiteral("Date de prescription"));
    FieldBox(P, 34, 1002, 120, 22);

    LabelAbove(P, 420, 946, 340, QStringLiteral("Vaccination réalisée"));
    FieldBox(P, 420, 946, 340, 78);
    Text(P, QRect(430, 952, 320, 16), QStringLiteral("Date de l'injection :"), MakeFont(11),
         SoftInk);
    Text(P, QRect(430, 974, 320, 16), QStringLiteral("N° de lot du vaccin :"), MakeFont(11),
         SoftInk);
    Text(P, QRect(430, 1002, 320, 16), QStringLiteral("Signature du vaccinateur"), MakeFont(11),
         SoftInk, Qt::AlignRight | Qt::AlignVCenter);
}

void LegalMentions(QPainter& P) {
    P.setPen(QPen(BoxLine, 1));
    // The rule sits 12 pixels below volet 2. The text rectangle, 1042 to 1106, ends 2 pixels
    // inside the 1108-pixel height.
    P.drawLine(20, 1036, VoucherWidth - 20, 1036);
    Text(
        P, QRect(20, 1042, 743, 64),
        QStringLiteral(
            "Les informations portées sur ce bon sont destinées à la prise en charge du vaccin par "
            "votre organisme d'assurance maladie. Vous disposez d'un droit d'accès et de "
            "rectification des données vous concernant auprès de cet organisme. Toute fausse "
            "déclaration expose à des poursuites. Bon non cessible, valable pour la campagne de "
            "vaccination en cours."),
        MakeFont(11), SoftInk, Qt::AlignLeft | Qt::AlignTop);
}

QImage DrawVoucher() {
    // RGB888 has no alpha channel, so the white fill gives an opaque background and the saved PNG
    // has no transparency.
    QImage Image(VoucherWidth, VoucherHeight, QImage::Format_RGB888);
    Image.setDotsPerMeterX(DotsPerMeter96);
    Image.setDotsPerMeterY(DotsPerMeter96);
    Image.fill(Qt::white);
    QPainter P(&Image);
    // Only text is antialiased. Rectangles and lines stay on exact pixels, which keeps the field
    // box outlines sharp.
    P.setRenderHint(QPainter::TextAntialiasing, true);
    Notice(P);
    FirstPart(P);
    CutLine(P);
    SecondPart(P);
    LegalMentions(P);
    P.end();
    return Image;
}

// A "V" on a rounded blue badge, drawn at its own size so that 16 px stays sharp.
QImage DrawIcon(int Size) {
    // The transparent fill leaves the corners outside the rounded badge at alpha 0. IconDib turns
    // those pixels into set mask bits.
    QImage Image(Size, Size, QImage::Format_ARGB32);
    Image.fill(Qt::transparent);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing, true);
    const qreal S = Size;
    // Pen width and corner radius scale with Size. At 32 pixels the border is 2 pixels with a 6.4
    // radius; at 16 pixels it is 1 pixel with a 3.2 radius.
    P.setPen(QPen(QColor(0x24, 0x4f, 0x7e), S / 16.0));
    P.setBrush(Accent);
    P.drawRoundedRect(QRectF(0.5, 0.5, S - 1, S - 1), S / 5, S / 5);
    QPainterPath V;
    // Points are fractions of Size. At 32 pixels the V runs (7.04, 7.68) → (16, 24.96) → (24.96,
    // 7.68), stroked 32/7 ≈ 4.6 pixels wide with round caps and joins.
    V.moveTo(S * 0.22, S * 0.24);
    V.lineTo(S * 0.50, S * 0.78);
    V.lineTo(S * 0.78, S * 0.24);
    P.setPen(QPen(Qt::white, S / 7.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    P.drawPath(V);
    P.end();
    return Image;
}

void PutLE16(QByteArray& Out, quint16 V) {
    // Converting before appending the raw bytes gives the same byte order on any host.
    const quint16 Le = qToLittleEndian(V);
    Out.append(reinterpret_cast<const char*>(&Le), 2);
}

void PutLE32(QByteArray& Out, quint32 V) {
    const quint32 Le = qToLittleEndian(V);
    Out.append(reinterpret_cast<const char*>(&Le), 4);
}

// One icon image as a 32-bit DIB: header with doubled height, BGRA rows
// bottom-up, then the 1-bit AND mask (set where fully transparent).
QByteArray IconDib(const QImage& Source) {
    // Converting first means any source format yields 32-bit non-premultiplied pixels, so the
    // alpha written below is straight.
    const QImage Image = Source.convertToFormat(QImage::Format_ARGB32);
    const int W = Image.width();
    const int H = Image.height();
    // Mask rows hold 1 bit per pixel, padded to 4 bytes. Both W = 32 and W = 16 give 4 bytes per
    // row.
    const int MaskStride = ((W + 31) / 32) * 4;
    QByteArray Out;
    // The 40-byte header: size, width, doubled height (colour rows plus mask rows), 1 plane, 32
    // bits, no compression, data size, then four zero fields.
    PutLE32(Out, 40);
    PutLE32(Out, quint32(W));
    PutLE32(Out, quint32(H * 2));
    PutLE16(Out, 1);
    PutLE16(Out, 32);
    PutLE32(Out, 0);
    // For 32 pixels: 32·32·4 + 4·32 = 4224 bytes; for 16 pixels: 1024 + 64 = 1088.
    PutLE32(Out, quint32(W * H * 4 + MaskStride * H));
    for (int I = 0; I < 4; ++I) {
        PutLE32(Out, 0);
    }
    // A positive height means bottom-up rows, so the last row is written first, with bytes in
    // blue, green, red, alpha order.
    for (int Y = H - 1; Y >= 0; --Y) {
        for (int X = 0; X < W; ++X) {
            const QRgb Px = Image.pixel(X, Y);
            Out.append(char(qBlue(Px)));
            Out.append(char(qGreen(Px)));
            Out.append(char(qRed(Px)));
            Out.append(char(qAlpha(Px)));
        }
    }
    for (int Y = H - 1; Y >= 0; --Y) {
        QByteArray Row(MaskStride, '\0');
        for (int X = 0; X < W; ++X) {
            if (qAlpha(Image.pixel(X, Y)) == 0) {
                // Bit 7 is the leftmost pixel of each byte; X = 9 sets 0x40 in byte 1.
                Row[X / 8] = char(Row.at(X / 8) | (0x80 >> (X % 8)));
            }
        }
        Out.append(Row);
    }
    return Out;
}

// Qt's icon writer stores one image per file, so the container is built here.
QByteArray IconFile(const QList<QImage>& Images) {
    QList<QByteArray> Dibs;
    for (const QImage& Image : Images) {
        Dibs.append(IconDib(Image));
    }
    QByteArray Out;
    // Header: reserved 0, type 1, image count. Each directory entry takes 16 bytes, so data begins
    // at 6 + 16·count. For two images the 4264-byte 32-pixel DIB sits at 38 and the 16-pixel one
    // at 4302.
    PutLE16(Out, 0);
    PutLE16(Out, 1);
    PutLE16(Out, quint16(Images.size()));
    quint32 Offset = 6 + 16 * quint32(Images.size());
    for (int I = 0; I < Images.size(); ++I) {
        // Width and height take one byte each, enough for the 32 and 16 used here. They are
        // followed by colour count 0, reserved 0, 1 plane and 32 bits.
        Out.append(char(Images.at(I).width()));
        Out.append(char(Images.at(I).height()));
        Out.append(char(0));
        Out.append(char(0));
        PutLE16(Out, 1);
        PutLE16(Out, 32);
        PutLE32(Out, quint32(Dibs.at(I).size()));
        PutLE32(Out, Offset);
        Offset += quint32(Dibs.at(I).size());
    }
    for (const QByteArray& Dib : Dibs) {
        Out.append(Dib);
    }
    return Out;
}

bool WriteFile(const QString& Path, const QByteArray& Data) {
    QFile File(Path);
    // Truncate stops a longer earlier file from keeping its tail. The result is false if opening
    // fails, the write is short, or the flush fails.
    return File.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           File.write(Data) == Data.size() && File.flush();
}

} // namespace

int main(int argc, char** argv) {
    // The platform must be chosen before QGuiApplication is built. Offscreen is used only when
    // nothing else is set, so drawing needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication App(argc, argv);
    const QStringList Args = App.arguments();
    // Arguments include the program name, so exactly one folder is expected. Usage errors return 2
    // and write failures return 1.
    if (Args.size() != 2) {
        std::fprintf(stderr, "usage: draw_resources <resources folder>\n");
        return 2;
    }
    // The folder is not created here, so a missing folder makes the first save fail.
    const QDir Out(Args.at(1));
    // Must come before DrawVoucher, whose text reads FontFamily.
    RegisterFonts();

    // Each size is drawn once and reused for both its PNG and the icon file.
    const QImage Icon32 = DrawIcon(32);
    const QImage Icon16 = DrawIcon(16);
    // && stops at the first failure, so files after a failed one are not written.
    const bool Ok =
        DrawVoucher().save(Out.filePath(QStringLiteral("voucher.png")), "PNG") &&
        Icon32.save(Out.filePath(QStringLiteral("vorlex-32.png")), "PNG") &&
        Icon16.save(Out.filePath(QStringLiteral("vorlex-16.png")), "PNG") &&
        WriteFile(Out.filePath(QStringLiteral("vorlex.ico")), IconFile({Icon32, Icon16}));
    if (!Ok) {
        std::fprintf(stderr, "draw_resources: cannot write into %s\n",
                     qPrintable(Out.absolutePath()));
        return 1;
    }
    return 0;
}
