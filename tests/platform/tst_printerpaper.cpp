/*
 * Checks how a print queue's paper is worked out. PaperFor turns a default size in hundredths of a
 * millimetre, unprintable margins and a keyword into a page layout in points and a media name.
 * PaperNamedBy picks the media name, and the option that carried it, from a destination's options.
 * Both are data-driven Qt tests, with each row traced through one call and compared field by
 * field.
 */
#include "printing/PrinterPaper.h"
#include "printing/QueuePaper.h"

#include <QTest>
#include <cups/cups.h>

class TstPrinterPaper : public QObject {
    Q_OBJECT
private slots:
    void paperOfThePrinterDefault_data();
    void paperOfThePrinterDefault();
    void paperNamedByTheDestination_data();
    void paperNamedByTheDestination();
};

// Each row gives the scheduler's default as size, margins and keyword. It expects the full page in
// whole points, the printable rectangle in points, and the media name, which is empty when no
// standard name applies.
void TstPrinterPaper::paperOfThePrinterDefault_data() {
    QTest::addColumn<QSize>("Size");
    QTest::addColumn<QMargins>("Margins");
    QTest::addColumn<QString>("Keyword");
    QTest::addColumn<QSize>("Points");
    QTest::addColumn<QRectF>("Printable");
    QTest::addColumn<QByteArray>("Media");

    // Sizes as a PPD file in whole points gives them, in hundredths of a
    // millimetre.
    const QSize A4(20990, 29704);
    // Letter is 215.9 by 279.4 mm, that is 8.5 by 11 inches, so 612 by 792 points at 72 points to
    // the inch.
    const QSize Letter(21590, 27940);
    QTest::newRow("A4") << A4 << QMargins() << "iso_a4_210x297mm" << QSize(595, 842)
                        << QRectF(0, 0, 595, 842) << QByteArray("iso_a4_210x297mm");
    // The scheduler gives no name for a Letter default from a PPD file.
    QTest::newRow("Letter, no keyword")
        << Letter << QMargins() << "" << QSize(612, 792) << QRectF(0, 0, 612, 792)
        << QByteArray("na_letter_8.5x11in");
    // This A5 rounds to 421 points wide, one more than the 420 of the legacy A5 keyword below, and
    // the printer's custom name is kept as the media.
    QTest::newRow("A5 of a PPD file, named by the printer")
        << QSize(14852, 20990) << QMargins() << "custom_148.52x209.9mm_148.52x209.9mm"
        << QSize(421, 595) << QRectF(0, 0, 421, 595)
        << QByteArray("custom_148.52x209.9mm_148.52x209.9mm");
    // 635 hundredths of a millimetre are 18 points.
    QTest::newRow("unprintable border")
        << Letter << QMargins(635, 1270, 635, 1270) << "" << QSize(612, 792)
        << QRectF(18, 36, 576, 720) << QByteArray("na_letter_8.5x11in");
    // The size wins over a keyword that names a different paper: Letter dimensions with an A4
    // keyword give Letter points and the Letter name.
    QTest::newRow("keyword of another size")
        << Letter << QMargins() << "iso_a4_210x297mm" << QSize(612, 792) << QRectF(0, 0, 612, 792)
        << QByteArray("na_letter_8.5x11in");
    // No standard name: the job names none and the queue uses its default,
    // which is this paper.
    QTest::newRow("size of no standard")
        << QSize(17639, 24694) << QMargins() << "Voucher" << QSize(500, 700)
        << QRectF(0, 0, 500, 700) << QByteArray();
    // With no size, the keyword alone supplies the dimensions: legal is 8.5 by 14 inches, which is
    // 612 by 1008 points.
    QTest::newRow("keyword alone")
        << QSize() << QMargins() << "na_legal_8.5x14in" << QSize(612, 1008)
        << QRectF(0, 0, 612, 1008) << QByteArray("na_legal_8.5x14in");
    QTest::newRow("legacy keyword alone") << QSize() << QMargins() << "A5" << QSize(420, 595)
                                          << QRectF(0, 0, 420, 595) << QByteArray("A5");
    // An unknown keyword with no size falls back to A4 in points and no media name, and an empty
    // keyword does the same.
    QTest::newRow("nothing known") << QSize() << QMargins() << "Voucher" << QSize(595, 842)
                                   << QRectF(0, 0, 595, 842) << QByteArray();
    QTest::newRow("nothing given")
        << QSize() << QMargins() << "" << QSize(595, 842) << QRectF(0, 0, 595, 842) << QByteArray();
}

void TstPrinterPaper::paperOfThePrinterDefault() {
    QFETCH(QSize, Size);
    QFETCH(QMargins, Margins);
    QFETCH(QString, Keyword);
    QFETCH(QSize, Points);
    QFETCH(QRectF, Printable);
    QFETCH(QByteArray, Media);

    // The size, margins and keyword go in as one braced aggregate, in that order.
    const TPaper Paper = PaperFor({Size, Margins, Keyword});

    // toSize rounds the full page to whole points. The printable rectangle is instead compared
    // with a 0.01 point tolerance, since margins converted from hundredths of a millimetre need
    // not land on whole points. The failure message shows the rectangle actually obtained.
    QCOMPARE(Paper.Layout.fullRect(QPageLayout::Point).size().toSize(), Points);
    const QRectF Paint = Paper.Layout.paintRect(QPageLayout::Point);
    QVERIFY2(qAbs(Paint.left() - Printable.left()) < 0.01 &&
                 qAbs(Paint.top() - Printable.top()) < 0.01 &&
                 qAbs(Paint.width() - Printable.width()) < 0.01 &&
                 qAbs(Paint.height() - Printable.height()) < 0.01,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(Paint.left())
                            .arg(Paint.top())
                            .arg(Paint.width())
                            .arg(Paint.height())));
    QCOMPARE(Paper.Media, Media);
}

// Each row lists name=value options on a destination and expects the media name found and the
// option it came from.
void TstPrinterPaper::paperNamedByTheDestination_data() {
    QTest::addColumn<QStringList>("Options");
    QTest::addColumn<QByteArray>("Option");
    QTest::addColumn<QByteArray>("Media");
    // The scheduler's media-default shows as media, the user's lpoptions
    // over it; lp sends PageSize and media both, and PageSize decides.
    QTest::newRow("media") << QStringList{"media=na_letter_8.5x11in"} << QByteArray("media")
                           << QByteArray("na_letter_8.5x11in");
    QTest::newRow("the user's PageSize over media")
        << QStringList{"media=iso_a4_210x297mm", "PageSize=Custom.210x150mm"}
        << QByteArray("PageSize") << QByteArray("Custom.210x150mm");
    // The scheduler's word for a custom default of a PPD file.
    QTest::newRow("media unknown")
        << QStringList{"media=unknown"} << QByteArray("media") << QByteArray();
    // An empty PageSize does not count, so media is used instead.
    QTest::newRow("an empty PageSize")
        << QStringList{"PageSize=", "media=A5"} << QByteArray("media") << QByteArray("A5");
    QTest::newRow("nothing") << QStringList{"copies=1"} << QByteArray("media") << QByteArray();
}

void TstPrinterPaper::paperNamedByTheDestination() {
    QFETCH(QStringList, Options);
    QFETCH(QByteArray, Option);
    QFETCH(QByteArray, Media);
    // Zero-initialised so the option list starts empty; cupsAddOption grows it and returns the new
    // count, which must be stored back each time.
    cups_dest_t Dest{};
    for (const QString& Pair : Options) {
        // section splits at the first '=' only, so "PageSize=" gives the option with an empty
        // value rather than no option at all.
        const QByteArray Name = Pair.section(u'=', 0, 0).toUtf8();
        const QByteArray Value = Pair.section(u'=', 1).toUtf8();
        Dest.num_options =
            cupsAddOption(Name.constData(), Value.constData(), Dest.num_options, &Dest.options);
    }

    const TPaper Paper = PaperNamedBy(Dest);
    // The options are freed before any check, so the comparisons below rely on Paper holding its
    // own copies of anything it took from them.
    cupsFreeOptions(Dest.num_options, Dest.options);

    QCOMPARE(Paper.Media, Media);
    // When no media is found, the option Paper reports is left unchecked.
    if (!Media.isEmpty())
        QCOMPARE(Paper.Option, Option);
}

QTEST_GUILESS_MAIN(TstPrinterPaper)
#include "tst_printerpaper.moc"
