/*
 * Tests the launcher-line helpers. These are the standard line with its twelve host placeholders,
 * the check for a pound sign marking a host field, and the formatting. The formatting turns each
 * pound sign followed by a number sign, with or without one space between them, into pound sign,
 * semicolon, number sign, and wraps an unquoted text in quotes. Every formatting case is also run
 * a second time on its own result, so each expected output must come back unchanged.
 */
#include "LauncherLine.h"

#include <QTest>

class TstLauncherLine : public QObject {
    Q_OBJECT
private slots:
    void standardLineHoldsTheTwelveHostValues();
    void hostFieldIsThePoundSign_data();
    void hostFieldIsThePoundSign();
    void formatting_data();
    void formatting();
};

void TstLauncherLine::standardLineHoldsTheTwelveHostValues() {
    const QString Line = StandardLauncherLine();
    // The length includes the two surrounding quotes, which the split below strips.
    QCOMPARE(Line.size(), 199);
    QVERIFY(Line.startsWith(QLatin1Char('"')));
    QVERIFY(Line.endsWith(QLatin1Char('"')));
    // The twelve placeholders must come in host order, with a literal ... in fifth place.
    const QStringList Values = Line.mid(1, Line.size() - 2).split(QLatin1Char(';'));
    const QStringList Expected = {
        QStringLiteral("\u00A3[SG : no securite sociale]#"),
        QStringLiteral("\u00A3[SG : nom]#"),
        QStringLiteral("\u00A3[SG : pr\u00E9nom]#"),
        QStringLiteral("\u00A3[SG : date de naissance]#"),
        QStringLiteral("..."),
        QStringLiteral("VAXIGRIP"),
        QStringLiteral("\u00A3[MR : nom]#"),
        QStringLiteral("\u00A3[MR : prenom]#"),
        QStringLiteral("\u00A3[MR : adresse]#"),
        QStringLiteral("\u00A3[MR : code postal]#"),
        QStringLiteral("\u00A3[MR : ville]#"),
        QStringLiteral("\u00A3T: Date du jour#"),
    };
    QCOMPARE(Values, Expected);
}

void TstLauncherLine::hostFieldIsThePoundSign_data() {
    QTest::addColumn<QString>("Text");
    QTest::addColumn<bool>("HasField");
    QTest::newRow("empty") << QString() << false;
    // Number signs and semicolons alone do not count, and neither does the euro sign; a pound sign
    // anywhere does, even at the very end.
    QTest::newRow("no pound sign") << QStringLiteral("a;b #;c#") << false;
    QTest::newRow("euro sign is not it") << QStringLiteral("\u20AC[SG : nom]#") << false;
    QTest::newRow("pound sign") << QStringLiteral("x\u00A3") << true;
}

void TstLauncherLine::hostFieldIsThePoundSign() {
    QFETCH(QString, Text);
    QFETCH(bool, HasField);
    QCOMPARE(HasHostField(Text), HasField);
}

void TstLauncherLine::formatting_data() {
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QString>("Formatted");

    const QString Standard = StandardLauncherLine();
    // Worked example: both the spaced and the bare form become pound sign, semicolon, number sign,
    // and the unquoted text gains quotes at both ends.
    QTest::newRow("worked example")
        << QStringLiteral("a\u00A3 #b\u00A3#c") << QStringLiteral("\"a\u00A3;#b\u00A3;#c\"");
    QTest::newRow("standard line unchanged") << Standard << Standard;
    QTest::newRow("standard line without its quotes gets them back")
        << Standard.mid(1, Standard.size() - 2) << Standard;
    // Only a single space between the signs is folded; with two spaces the text is only quoted.
    QTest::newRow("two spaces are left alone")
        << QStringLiteral("\u00A3  #") << QStringLiteral("\"\u00A3  #\"");
    // Quoting looks only at the first character. A leading quote means no quotes are added at all.
    // A text that does not start with one gets both quotes, even if it already ends with one, as
    // the next row shows.
    QTest::newRow("leading quote, no closing one added")
        << QStringLiteral("\"a\u00A3 #b") << QStringLiteral("\"a\u00A3;#b");
    QTest::newRow("closing quote alone gets an opening one")
        << QStringLiteral("a\u00A3#\"") << QStringLiteral("\"a\u00A3;#\"\"");
    QTest::newRow("pound sign without number sign: quotes only")
        << QStringLiteral("\u00A3abc; d") << QStringLiteral("\"\u00A3abc; d\"");
    QTest::newRow("already quoted, no pattern: unchanged")
        << QStringLiteral("\"\u00A3abc") << QStringLiteral("\"\u00A3abc");
    // The spaced form and the bare form are each replaced wherever they occur in the same text.
    QTest::newRow("space form first, then the bare form")
        << QStringLiteral("\u00A3 #\u00A3#") << QStringLiteral("\"\u00A3;#\u00A3;#\"");
    QTest::newRow("two pound signs")
        << QStringLiteral("\u00A3\u00A3#") << QStringLiteral("\"\u00A3\u00A3;#\"");
    QTest::newRow("pound, space, pound, number")
        << QStringLiteral("\u00A3 \u00A3#") << QStringLiteral("\"\u00A3 \u00A3;#\"");
    // Only the number sign right after the pound sign takes part; the second one stays.
    QTest::newRow("number signs after the first stay")
        << QStringLiteral("\u00A3 ##") << QStringLiteral("\"\u00A3;##\"");
    QTest::newRow("other characters and spaces untouched")
        << QStringLiteral(" x ; \u00A3[A : b]# ;\u00A3 # ")
        << QStringLiteral("\" x ; \u00A3[A : b]# ;\u00A3;# \"");
}

void TstLauncherLine::formatting() {
    QFETCH(QString, Text);
    QFETCH(QString, Formatted);
    QCOMPARE(FormatLauncherLine(Text), Formatted);
    // A second run on the result changes nothing.
    QCOMPARE(FormatLauncherLine(Formatted), Formatted);
    // Neither form may survive formatting, which is also what makes the second run change nothing.
    QVERIFY(!Formatted.contains(QStringLiteral("\u00A3 #")));
    QVERIFY(!Formatted.contains(QStringLiteral("\u00A3#")));
}

// Only string functions are tested, so no application object is created.
QTEST_APPLESS_MAIN(TstLauncherLine)
#include "tst_launcherline.moc"
