/*
 * Clipboard helpers tested under QTEST_GUILESS_MAIN, where only a QCoreApplication exists. Each
 * row expects EClipboardException carrying the fixed no-clipboard message, for both reading and
 * writing.
 */
#include "core/Exceptions.h"
#include "input/Clipboard.h"

#include <QTest>

// Without a graphical application there is no clipboard: both directions
// raise instead of crashing.
class TstClipboardNoApp : public QObject {
    Q_OBJECT
private slots:
    void noClipboardRaises_data();
    void noClipboardRaises();
};

void TstClipboardNoApp::noClipboardRaises_data() {
    QTest::addColumn<bool>("Write");
    QTest::newRow("read") << false;
    QTest::newRow("write") << true;
}

void TstClipboardNoApp::noClipboardRaises() {
    QFETCH(bool, Write);
    try {
        if (Write)
            SetClipboardAsText(QStringLiteral("x"));
        else
            ClipboardAsText();
        // Reached only if the helper returned instead of raising.
        QFAIL("no error");
    } catch (const EClipboardException& E) {
        QCOMPARE(E.Message(), QStringLiteral("Impossible d'ouvrir le Presse-papiers : aucun "
                                             "presse-papiers n'est disponible"));
    }
}

QTEST_GUILESS_MAIN(TstClipboardNoApp)
#include "tst_clipboard_noapp.moc"
