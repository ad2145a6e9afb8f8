/*
 * Checks what the program sets up before its first window: French texts in the toolkit's own
 * dialogs, the program icon, and the Tahoma faces. The Tahoma test adds Tahoma's styles with
 * RegisterTahoma and then AddPendingStyleFaces. It then draws a line of text on a frameless edit
 * field for each style and compares it with the regular face and the upright face. Weight is
 * judged by counting dark pixels, and slant by how far the dark pixels near the top sit to the
 * right of those near the bottom.
 */
#include "Startup.h"
#include "forms/Form.h"
#include "widgets/Edit.h"
#include "widgets/FontFaces.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QIcon>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

// What the program sets up before its first window.
class TestStartup : public QObject {
    Q_OBJECT

    struct TDrawn {
        // Family and Outlines come from the raw font the text layout picks for the field's font;
        // Ink is the number of pixels with a gray level under 128 in the grabbed field.
        QString Family;
        QByteArray Outlines;
        int Ink = 0;
        // How far the ink of the upper rows lies right of the lower rows'.
        double Lean = 0;
    };

    // A field without frame showing a line of text in Tahoma.
    static TDrawn DrawnOnAField(int Size, TFontStyles Style) {
        TForm Form(nullptr);
        TEdit Edit(&Form);
        Edit.SetParent(&Form);
        // Without a frame, border pixels cannot add to Ink or pull Lean toward the edges.
        Edit.SetBorderStyle(bsNone);
        Edit.Font().SetName(QStringLiteral("Tahoma"));
        Edit.Font().SetSize(Size);
        Edit.Font().SetStyle(Style);
        Edit.SetBounds(0, 0, 400, 30);
        Edit.SetText(QStringLiteral("Hamburgefonts 0123 DUPONT"));
        TDrawn Drawn;
        // The layout is built on the widget's own font, so the first glyph run reveals which
        // physical font the text is really drawn with.
        QTextLayout Layout(Edit.Text(), Edit.Widget()->font());
        Layout.beginLayout();
        Layout.createLine();
        Layout.endLayout();
        const QRawFont Raw = Layout.glyphRuns().first().rawFont();
        Drawn.Family = Raw.familyName();
        // The outline table is kept so a caller can tell whether bold or italic came from the
        // regular file's outlines or from another file.
        Drawn.Outlines = Raw.fontTable("glyf");
        const QImage Image = Edit.Widget()->grab().toImage();
        double Upper = 0, Lower = 0;
        int UpperCount = 0, LowerCount = 0;
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X) {
                if (qGray(Image.pixel(X, Y)) >= 128)
                    continue;
                ++Drawn.Ink;
                // The middle fifth of the rows is left out of both averages; for a grab 30 pixels
                // high, rows 0 to 11 count as upper and rows 19 to 29 as lower.
                if (Y < Image.height() * 2 / 5) {
                    Upper += X;
                    ++UpperCount;
                } else if (Y > Image.height() * 3 / 5) {
                    Lower += X;
                    ++LowerCount;
                }
            }
        // An image with ink in only one band keeps Lean at 0 and avoids a division by zero.
        if (UpperCount > 0 && LowerCount > 0)
            Drawn.Lean = Upper / UpperCount - Lower / LowerCount;
        return Drawn;
    }

private slots:
    void toolkitTextsAreFrench() {
        InstallFrenchTranslations();
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Annuler"));
        QCOMPARE(QCoreApplication::translate("QFontDialog", "Select Font"),
                 QStringLiteral("Choisir une police"));
    }

    // Each style offered for Tahoma is drawn with Tahoma's own outlines,
    // thickened for bold and slanted for italic, also on a field.
    void tahomaFaces_data() {
        QTest::addColumn<QString>("Style");
        QTest::addColumn<int>("FieldStyle");
        QTest::newRow("regular") << "Regular" << 0;
        QTest::newRow("bold") << "Bold" << int(fsBold);
        QTest::newRow("italic") << "Italic" << int(fsItalic);
        QTest::newRow("bold italic") << "Bold Italic" << int(fsBold | fsItalic);
    }

    void tahomaFaces() {
        QFETCH(QString, Style);
        QFETCH(int, FieldStyle);
        const QString Regular = WineTahomaFile();
        // The test is skipped rather than failed on machines without that font package.
        if (!QFile::exists(Regular))
            QSKIP("fonts-wine is not installed");
        RegisterTahoma();
        AddPendingStyleFaces();
        // The row's style name must be listed for Tahoma once both registration steps have run.
        QVERIFY(QFontDatabase::styles(QStringLiteral("Tahoma")).contains(Style));

        const QFont Chosen = QFontDatabase::font(QStringLiteral("Tahoma"), Style, 12);
        QCOMPARE(Chosen.bold(), (FieldStyle & fsBold) != 0);
        QCOMPARE(Chosen.italic(), (FieldStyle & fsItalic) != 0);
        const TDrawn Field = DrawnOnAField(12, TFontStyles(FieldStyle));
        // Weight against the regular face, slant against the upright one.
        const TDrawn Plain = DrawnOnAField(12, 0);
        // Removing only the italic flag keeps bold in the baseline, so a bold italic row measures
        // the slant alone.
        const TDrawn Upright = DrawnOnAField(12, TFontStyles(FieldStyle) & ~fsItalic);
        QCOMPARE(Field.Family, QStringLiteral("Tahoma"));
        // Every style must use the regular file's glyph outlines, so bold and italic are drawn
        // from them.
        QCOMPARE(Field.Outlines, QRawFont(Regular, 12).fontTable("glyf"));
        // Example: 1300 ink pixels against 1000 regular gives 1.3, which passes for bold and fails
        // for regular.
        const double Weight = double(Field.Ink) / Plain.Ink;
        const double Slant = Field.Lean - Upright.Lean;
        if (FieldStyle & fsBold)
            QVERIFY2(Weight > 1.2, qPrintable(QString::number(Weight)));
        else
            QVERIFY2(Weight < 1.05, qPrintable(QString::number(Weight)));
        if (FieldStyle & fsItalic)
            QVERIFY2(Slant > 1.5, qPrintable(QString::number(Slant)));
        else
            QVERIFY2(Slant < 0.5, qPrintable(QString::number(Slant)));
    }

    // The caption row draws the icon at 16 pixels, the window manager may
    // ask for 32.
    void programIconHasBothSizes() {
        const QIcon Icon = ProgramIcon();
        // The list is compared in order, 32 before 16.
        QCOMPARE(Icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
        QVERIFY(!Icon.pixmap(16, 16).toImage().isNull());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
