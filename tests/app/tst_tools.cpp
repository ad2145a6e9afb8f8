/*
 * Drives the two clipboard commands of Form1 inside a TVoucherSession and checks the clipboard
 * text and the message boxes the session records. The first command writes the standard command
 * line to the clipboard. The second command rewrites whatever the clipboard holds. The tests check
 * that it warns when there is no pound-sign field and that running it on its own output changes
 * nothing. A failure injected with SetClipboardFailureForTests must reach one error box and leave
 * the clipboard as it was; cleanup clears that failure after each test.
 */
#include "VoucherSession.h"
#include "input/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

// The expected standard line is quoted as a whole, and each field is a pound sign, a bracketed
// name and a hash.
const QString Standard = QStringLiteral(
    "\"\u00A3[SG : no securite sociale]#;\u00A3[SG : nom]#;\u00A3[SG : pr\u00E9nom]#;"
    "\u00A3[SG : date de naissance]#;...;VAXIGRIP;\u00A3[MR : nom]#;\u00A3[MR : prenom]#;"
    "\u00A3[MR : adresse]#;\u00A3[MR : code postal]#;\u00A3[MR : ville]#;\u00A3T: Date du jour#\"");

// Reads the system clipboard at the moment of the call, so it reflects what the last command
// wrote.
QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

} // namespace

class TstTools : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void standardLineGoesToTheClipboard();
    void reformatting_data();
    void reformatting();
    void noHostFieldWarnsAndKeepsTheClipboard_data();
    void noHostFieldWarnsAndKeepsTheClipboard();
    void clipboardErrorReachesTheErrorBox_data();
    void clipboardErrorReachesTheErrorBox();
};

void TstTools::cleanup() {
    // Without this reset, an injected clipboard failure would carry over into the next test
    // function.
    SetClipboardFailureForTests(QString());
}

void TstTools::standardLineGoesToTheClipboard() {
    TVoucherSession Session;
    // Preset text that the command must overwrite, so a command that writes nothing fails the
    // comparison.
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));

    Session.Run([] { Form1->Lignerecopierdanselraccourciostrane1Click(nullptr); });

    QCOMPARE(Clipboard(), Standard);
    QCOMPARE(Session.Boxes.size(), 1);
    QCOMPARE(Session.Boxes.first().Type, mtInformation);
    QCOMPARE(Session.Boxes.first().Buttons, TMsgDlgButtons{mbOK});
    QCOMPARE(Session.Boxes.first().Text,
             Standard + QStringLiteral("\r\n\r\nEst copié dans le presse papier\r\n\r\n"
                                       "Faite CTRL+V pour le coller dans Ostrane"));
}

void TstTools::reformatting_data() {
    QTest::addColumn<QString>("Before");
    QTest::addColumn<QString>("After");
    // Both a space before the hash and a hash right after the pound sign come out as pound,
    // semicolon, hash, and the whole line gets quotes.
    QTest::newRow("worked example")
        << QStringLiteral("a\u00A3 #b\u00A3#c") << QStringLiteral("\"a\u00A3;#b\u00A3;#c\"");
    QTest::newRow("standard line written back unchanged") << Standard << Standard;
    // When the text already starts with a quote, no closing quote is added.
    QTest::newRow("leading quote only")
        << QStringLiteral("\"\u00A3 #x") << QStringLiteral("\"\u00A3;#x");
    // Only one space is turned into a semicolon; with two the spacing stays and only the quotes
    // are added.
    QTest::newRow("two spaces left alone")
        << QStringLiteral("\u00A3  #") << QStringLiteral("\"\u00A3  #\"");
}

void TstTools::reformatting() {
    QFETCH(QString, Before);
    QFETCH(QString, After);
    TVoucherSession Session;
    QGuiApplication::clipboard()->setText(Before);

    Session.Run([] { Form1->Miseenformedelalignedecommande1Click(nullptr); });

    QCOMPARE(Clipboard(), After);
    QCOMPARE(Session.Boxes.size(), 1);
    QCOMPARE(Session.Boxes.first().Type, mtInformation);
    QCOMPARE(Session.Boxes.first().Buttons, TMsgDlgButtons{mbOK});
    QCOMPARE(Session.Boxes.first().Text,
             QStringLiteral("La ligne de commande correctement mise en forme est actuellemnt dans "
                            "le presse papier\r\n\r\nVous pouver la recoller dans le raccourci "
                            "OSTRANE de la passerelle.(CTRL+V)\r\n\r\n") +
                 After);

    // Once more on its own result: nothing changes.
    Session.Run([] { Form1->Miseenformedelalignedecommande1Click(nullptr); });
    // A second pass over the result must leave it unchanged.
    QCOMPARE(Clipboard(), After);
}

void TstTools::noHostFieldWarnsAndKeepsTheClipboard_data() {
    QTest::addColumn<QString>("Text");
    QTest::newRow("empty clipboard") << QString();
    QTest::newRow("no pound sign") << QStringLiteral("a #;b#");
    // The explicit length keeps the NUL inside the string; the pound sign after it must not count
    // as a field.
    QTest::newRow("pound sign after a NUL") << QStringView(u"abc\0\u00A3#", 6).toString();
}

void TstTools::noHostFieldWarnsAndKeepsTheClipboard() {
    QFETCH(QString, Text);
    TVoucherSession Session;
    QGuiApplication::clipboard()->setText(Text);

    Session.Run([] { Form1->Miseenformedelalignedecommande1Click(nullptr); });

    // On a warning, the clipboard keeps exactly the text it had.
    QCOMPARE(Clipboard(), Text);
    QCOMPARE(Session.Boxes.size(), 1);
    QCOMPARE(Session.Boxes.first().Type, mtWarning);
    QCOMPARE(Session.Boxes.first().Buttons, TMsgDlgButtons{mbOK});
    QCOMPARE(Session.Boxes.first().Text,
             QStringLiteral("Le traitement de la ligne de commande se fait dans le presse "
                            "papier\r\n\r\nKAMBRO n'a pas trouvé de champ au format "
                            "\"\u00A3CHAMP:OSTRANE#\" dans le presse papier !"));
}

void TstTools::clipboardErrorReachesTheErrorBox_data() {
    QTest::addColumn<bool>("UseStandardLine");
    QTest::newRow("standard line") << true;
    QTest::newRow("reformatting") << false;
}

void TstTools::clipboardErrorReachesTheErrorBox() {
    QFETCH(bool, UseStandardLine);
    TVoucherSession Session;
    QGuiApplication::clipboard()->setText(QStringLiteral("a\u00A3#"));
    // Every clipboard write now fails with this reason until cleanup clears it.
    SetClipboardFailureForTests(QStringLiteral("occupé"));

    Session.Run([UseStandardLine] {
        if (UseStandardLine)
            Form1->Lignerecopierdanselraccourciostrane1Click(nullptr);
        else
            Form1->Miseenformedelalignedecommande1Click(nullptr);
    });

    QCOMPARE(Session.Boxes.size(), 1);
    QCOMPARE(Session.Boxes.first().Type, mtError);
    QCOMPARE(Session.Boxes.first().Text,
             QStringLiteral("Impossible d'ouvrir le Presse-papiers : occupé"));
    // Both commands must leave the clipboard untouched when the write fails.
    QCOMPARE(Clipboard(), QStringLiteral("a\u00A3#"));
}

QTEST_MAIN(TstTools)
#include "tst_tools.moc"
