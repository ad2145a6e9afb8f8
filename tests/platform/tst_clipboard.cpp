/*
 * Qt Test cases for the clipboard helpers ClipboardAsText, SetClipboardAsText and
 * SetClipboardFailureForTests, run against the application's real clipboard. Each test seeds the
 * clipboard through QGuiApplication, calls a helper, then reads the result back. Some rows read
 * through the helper and some through Qt directly, so each direction is checked on its own. A
 * failure message injected with SetClipboardFailureForTests makes both helpers raise
 * EClipboardException, and cleanup removes it after every row.
 */
#include "core/Exceptions.h"
#include "input/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>

#include <functional>

class TstClipboard : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void textComesBackAsWritten_data();
    void textComesBackAsWritten();
    void readingStopsAtTheFirstNul_data();
    void readingStopsAtTheFirstNul();
    void writingDropsEveryOtherFormat();
    void unreachableClipboardRaises_data();
    void unreachableClipboardRaises();
};

void TstClipboard::cleanup() {
    // Runs after every row, so the failure injected by unreachableClipboardRaises cannot carry
    // into later rows or test functions.
    SetClipboardFailureForTests(QString());
}

void TstClipboard::textComesBackAsWritten_data() {
    QTest::addColumn<QString>("Text");
    QTest::newRow("plain") << QStringLiteral("abc");
    QTest::newRow("pound sign and accents") << QStringLiteral("£[SG : prénom]#");
    QTest::newRow("line breaks kept") << QStringLiteral("a\r\nb\nc");
    QTest::newRow("empty") << QString();
}

void TstClipboard::textComesBackAsWritten() {
    QFETCH(QString, Text);
    // Seeding different text first means the comparisons below pass only if the write really
    // replaced what was there.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    SetClipboardAsText(Text);
    QCOMPARE(ClipboardAsText(), Text);
    // Reading back through Qt as well shows the helper wrote to the system clipboard and not to a
    // private copy.
    QCOMPARE(QGuiApplication::clipboard()->text(), Text);
}

void TstClipboard::readingStopsAtTheFirstNul_data() {
    QTest::addColumn<QString>("Stored");
    QTest::addColumn<QString>("Read");
    // The explicit length keeps the embedded NUL. Building the string from the literal's pointer
    // alone would stop at it.
    QTest::newRow("NUL in the middle")
        << QStringView(u"ab\0cd", 5).toString() << QStringLiteral("ab");
    QTest::newRow("NUL first") << QStringView(u"\0cd", 3).toString() << QString();
    QTest::newRow("two NULs") << QStringView(u"x\0y\0z", 5).toString() << QStringLiteral("x");
}

void TstClipboard::readingStopsAtTheFirstNul() {
    QFETCH(QString, Stored);
    QFETCH(QString, Read);
    // Qt stores the whole string, NUL included. Only ClipboardAsText cuts it, so "ab\0cd" reads
    // back as "ab".
    QGuiApplication::clipboard()->setText(Stored);
    QCOMPARE(ClipboardAsText(), Read);
}

void TstClipboard::writingDropsEveryOtherFormat() {
    // setMimeData takes ownership of Data, so it is not deleted here.
    auto* Data = new QMimeData;
    Data->setText(QStringLiteral("old"));
    Data->setHtml(QStringLiteral("<b>old</b>"));
    Data->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(Data);

    SetClipboardAsText(QStringLiteral("new"));

    const QMimeData* Now = QGuiApplication::clipboard()->mimeData();
    QVERIFY(Now != nullptr);
    QCOMPARE(Now->text(), QStringLiteral("new"));
    // The HTML and image formats are gone, so writing text replaces the whole clipboard content,
    // not just the text format.
    QVERIFY(!Now->hasHtml());
    QVERIFY(!Now->hasImage());
}

void TstClipboard::unreachableClipboardRaises_data() {
    QTest::addColumn<bool>("Write");
    QTest::newRow("read") << false;
    QTest::newRow("write") << true;
}

void TstClipboard::unreachableClipboardRaises() {
    QFETCH(bool, Write);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    SetClipboardFailureForTests(QStringLiteral("tenu par un autre programme"));
    try {
        if (Write)
            SetClipboardAsText(QStringLiteral("lost"));
        else
            ClipboardAsText();
        // Reached only when the helper returned normally. QFAIL ends the row.
        QFAIL("no error");
    } catch (const EClipboardException& E) {
        QCOMPARE(E.Message(), QStringLiteral("Impossible d'ouvrir le Presse-papiers : "
                                             "tenu par un autre programme"));
    }
    // Neither a failed read nor a failed write may change what the clipboard held.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

QTEST_MAIN(TstClipboard)
#include "tst_clipboard.moc"
