/*
 * Checks SplitString, which fills a TarrayOfString with the pieces of a text found between
 * delimiters. The data rows cover how empty pieces, ends of the text and odd delimiters are
 * treated. Splits also checks that the input text is left as it was. The two other tests check
 * that whatever the array held before is replaced, and that the text and the delimiter may be
 * elements of the array being filled.
 */
#include "qm32_ini.h"

#include <QTest>

class TestSplitString : public QObject {
    Q_OBJECT
private slots:
    void Splits_data();
    void Splits();
    void ReplacesWhatTheArrayHeld();
    void TextMayBeAPartOfTheArray();
};

// Only one final delimiter is dropped without adding a part. "a:b:" gives "a" and "b", but "a::"
// still gives "a" and one empty part. An empty text gives no parts at all, while ":" alone gives
// one empty part.
void TestSplitString::Splits_data() {
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QString>("Delimiter");
    QTest::addColumn<QStringList>("Parts");

    QTest::newRow("geometry") << "120:80:832:739"
                              << ":" << QStringList{"120", "80", "832", "739"};
    QTest::newRow("empty middle part") << "a::b"
                                       << ":" << QStringList{"a", "", "b"};
    QTest::newRow("leading delimiter") << ":a"
                                       << ":" << QStringList{"", "a"};
    QTest::newRow("final delimiter") << "a:b:"
                                     << ":" << QStringList{"a", "b"};
    QTest::newRow("two final delimiters") << "a::"
                                          << ":" << QStringList{"a", ""};
    QTest::newRow("delimiter only") << ":"
                                    << ":" << QStringList{""};
    QTest::newRow("empty text") << ""
                                << ":" << QStringList{};
    QTest::newRow("no delimiter in text") << "abc"
                                          << ":" << QStringList{"abc"};
    QTest::newRow("empty delimiter") << "a:b"
                                     << "" << QStringList{"a:b"};
    QTest::newRow("empty delimiter, empty text") << ""
                                                 << "" << QStringList{};
    // The delimiter is matched from the left without overlap. In "a:::b" the first "::" follows
    // "a", which leaves ":b" as the second part.
    QTest::newRow("long delimiter") << "a:::b"
                                    << "::" << QStringList{"a", ":b"};
    QTest::newRow("long delimiter repeated") << "a::::b"
                                             << "::" << QStringList{"a", "", "b"};
    QTest::newRow("spaces kept") << " 100 : 50"
                                 << ":" << QStringList{" 100 ", " 50"};
    QTest::newRow("case is exact") << "aXbxc"
                                   << "x" << QStringList{"aXb", "c"};
    QTest::newRow("five parts") << "1:2:3:4:5"
                                << ":" << QStringList{"1", "2", "3", "4", "5"};
}

void TestSplitString::Splits() {
    QFETCH(QString, Text);
    QFETCH(QString, Delimiter);
    QFETCH(QStringList, Parts);
    const QString TextBefore = Text;
    TarrayOfString Result;
    SplitString(Text, Delimiter, Result);
    // The result is turned into a QStringList through its iterators so that QCOMPARE can compare
    // and print both lists.
    QCOMPARE(QStringList(Result.begin(), Result.end()), Parts);
    QCOMPARE(Text, TextBefore);
}

void TestSplitString::ReplacesWhatTheArrayHeld() {
    TarrayOfString Result{"old", "old", "old"};
    SplitString("a", ":", Result);
    QCOMPARE(Result, TarrayOfString{"a"});
    SplitString("", ":", Result);
    QVERIFY(Result.empty());
}

void TestSplitString::TextMayBeAPartOfTheArray() {
    TarrayOfString Result{"x:y:z", ":"};
    // Both arguments refer into the output array, so the call passes only if SplitString has read
    // them before it overwrites the array.
    SplitString(Result[0], Result[1], Result);
    QCOMPARE(Result, (TarrayOfString{"x", "y", "z"}));
}

QTEST_APPLESS_MAIN(TestSplitString)
#include "tst_SplitString.moc"
