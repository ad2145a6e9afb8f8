/*
 * Checks IntegerFromText and StrToInt against a table of texts. IntegerFromText gives an empty
 * optional for anything that is not an integer, and for every text it accepts StrToInt must return
 * the same value. For the texts of the second table, StrToInt throws EConvertError whose French
 * message quotes the text. The rows pin down the accepted forms: leading plain spaces only, one
 * sign, decimal, or hexadecimal with a 0x, $ or x prefix, and the 32-bit range.
 */
#include "core/Exceptions.h"
#include "ini/IntegerText.h"

#include <QTest>

class TestIntegerRules : public QObject {
    Q_OBJECT
private slots:
    void Reads_data();
    void Reads();
    void StrToIntRaisesWithTheTextQuoted_data();
    void StrToIntRaisesWithTheTextQuoted();
};

void TestIntegerRules::Reads_data() {
    QTest::addColumn<QString>("Text");
    QTest::addColumn<bool>("IsInteger");
    QTest::addColumn<int>("Expected");

    QTest::newRow("42") << "42" << true << 42;
    QTest::newRow("-7") << "-7" << true << -7;
    QTest::newRow("+7") << "+7" << true << 7;
    QTest::newRow("007") << "007" << true << 7;
    QTest::newRow("0") << "0" << true << 0;
    QTest::newRow("-0") << "-0" << true << 0;
    QTest::newRow("many leading zeros") << "000000000000042" << true << 42;
    QTest::newRow("0x1F") << "0x1F" << true << 31;
    QTest::newRow("0X1f") << "0X1f" << true << 31;
    QTest::newRow("$1F") << "$1F" << true << 31;
    // The prefixes $, x and X all mean hexadecimal, like 0x.
    QTest::newRow("x1F") << "x1F" << true << 31;
    QTest::newRow("X1F") << "X1F" << true << 31;
    // Hexadecimal reads a 32-bit pattern, so $FFFFFFFF is -1 and $80000000 is INT32_MIN, while
    // decimal 2147483648 is refused.
    QTest::newRow("$FFFFFFFF") << "$FFFFFFFF" << true << -1;
    QTest::newRow("$80000000") << "$80000000" << true << INT32_MIN;
    QTest::newRow("$7FFFFFFF") << "$7FFFFFFF" << true << INT32_MAX;
    QTest::newRow("-$10") << "-$10" << true << -16;
    QTest::newRow("+$10") << "+$10" << true << 16;
    QTest::newRow("-0x10") << "-0x10" << true << -16;
    // The sign applies to the pattern's value: -($FFFFFFFF) is -(-1), which is 1.
    QTest::newRow("-$FFFFFFFF") << "-$FFFFFFFF" << true << 1;
    // Negating INT32_MIN gives INT32_MIN again.
    QTest::newRow("-$80000000") << "-$80000000" << true << INT32_MIN;
    // Nine hexadecimal digits pass as long as the value still fits in 32 bits; $100000000 below
    // does not.
    QTest::newRow("nine digits, leading zero") << "$0FFFFFFFF" << true << -1;
    QTest::newRow("largest") << "2147483647" << true << INT32_MAX;
    QTest::newRow("smallest") << "-2147483648" << true << INT32_MIN;
    // Leading spaces are skipped, but trailing spaces, tabs anywhere and no-break spaces are
    // refused.
    QTest::newRow("leading spaces") << "   12" << true << 12;
    QTest::newRow("leading spaces, sign") << "  -12" << true << -12;
    QTest::newRow("leading spaces, hex") << " $1F" << true << 31;

    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("spaces only") << "   " << false << 0;
    QTest::newRow("largest + 1") << "2147483648" << false << 0;
    QTest::newRow("smallest - 1") << "-2147483649" << false << 0;
    QTest::newRow("far out of range") << "99999999999999999999999" << false << 0;
    QTest::newRow("nine hex digits") << "$100000000" << false << 0;
    QTest::newRow("12px") << "12px" << false << 0;
    QTest::newRow("1.5") << "1.5" << false << 0;
    QTest::newRow("1,5") << "1,5" << false << 0;
    QTest::newRow("3 4") << "3 4" << false << 0;
    QTest::newRow("trailing space") << "34 " << false << 0;
    QTest::newRow("trailing tab") << "34\t" << false << 0;
    QTest::newRow("leading tab") << "\t34" << false << 0;
    QTest::newRow("lone -") << "-" << false << 0;
    QTest::newRow("lone +") << "+" << false << 0;
    QTest::newRow("lone $") << "$" << false << 0;
    QTest::newRow("lone x") << "x" << false << 0;
    QTest::newRow("lone 0x") << "0x" << false << 0;
    QTest::newRow("-$") << "-$" << false << 0;
    QTest::newRow("two signs") << "--5" << false << 0;
    QTest::newRow("space after sign") << "- 5" << false << 0;
    QTest::newRow("sign after prefix") << "$-10" << false << 0;
    QTest::newRow("two prefixes") << "0x$1F" << false << 0;
    // Without a prefix, digits are read as decimal only, so 1F is refused.
    QTest::newRow("hex digit without prefix") << "1F" << false << 0;
    QTest::newRow("bad hex digit") << "$1G" << false << 0;
    QTest::newRow("word") << "true" << false << 0;
    QTest::newRow("exponent") << "1e3" << false << 0;
    // Only ASCII digits count, not digits from other scripts or fullwidth forms.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0664\u0662") << false << 0;
    QTest::newRow("fullwidth digits") << QString::fromUtf8("\uFF14\uFF12") << false << 0;
    QTest::newRow("no-break space before") << QString::fromUtf8("\u00A042") << false << 0;
}

void TestIntegerRules::Reads() {
    QFETCH(QString, Text);
    QFETCH(bool, IsInteger);
    QFETCH(int, Expected);

    const std::optional<int32_t> Value = IntegerFromText(Text);
    QCOMPARE(Value.has_value(), IsInteger);
    if (IsInteger) {
        QCOMPARE(*Value, Expected);
        // StrToInt must agree with IntegerFromText on every accepted text.
        QCOMPARE(StrToInt(Text), Expected);
    }
}

void TestIntegerRules::StrToIntRaisesWithTheTextQuoted_data() {
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QString>("Message");

    // The text appears between two single quotes on each side, so the empty text leaves four
    // quotes in a row.
    QTest::newRow("empty") << "" << QString::fromUtf8("'''' n'est pas une valeur entière valide");
    QTest::newRow("word") << "abc"
                          << QString::fromUtf8("''abc'' n'est pas une valeur entière valide");
    QTest::newRow("space after") << "100 "
                                 << QString::fromUtf8(
                                        "''100 '' n'est pas une valeur entière valide");
    // The %1 must appear literally in the message, not be filled in as a placeholder.
    QTest::newRow("placeholder-like")
        << "%1" << QString::fromUtf8("''%1'' n'est pas une valeur entière valide");
}

void TestIntegerRules::StrToIntRaisesWithTheTextQuoted() {
    QFETCH(QString, Text);
    QFETCH(QString, Message);
    try {
        StrToInt(Text);
        // Reaching this line means nothing was thrown. Only EConvertError is caught, so any other
        // exception also fails the test.
        QFAIL("no conversion error");
    } catch (const EConvertError& E) {
        QCOMPARE(E.Message(), Message);
    }
}

QTEST_APPLESS_MAIN(TestIntegerRules)
#include "tst_IntegerRules.moc"
