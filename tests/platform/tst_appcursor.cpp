/*
 * Checks SetScreenCursor against Qt's override cursor stack. Each row first pushes some busy
 * cursors standing for other code's overrides, then sets the listed cursors in turn. ScreenCursor
 * must then report the last one, and the top override must have its shape. However many cursors
 * were set, the program keeps at most one level on the stack, and crDefault removes every
 * override, including the others'.
 */
#include "input/AppCursor.h"
#include "input/Cursors.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTest>

class TstAppCursor : public QObject {
    Q_OBJECT
private slots:
    void cursorReplacesThePrevious_data();
    void cursorReplacesThePrevious();
};

void TstAppCursor::cursorReplacesThePrevious_data() {
    QTest::addColumn<int>("OthersOverrides");
    QTest::addColumn<QList<int>>("Values");

    QTest::newRow("one cursor") << 0 << QList<int>{crSizeAll};
    QTest::newRow("three in a row") << 0 << QList<int>{crHourGlass, crSizeWE, crCross};
    QTest::newRow("back to 0") << 0 << QList<int>{crHourGlass, crDefault};
    // Two overrides from other code are pushed, then crDefault is set; the stack must end up
    // empty.
    QTest::newRow("0 clears the overrides of others") << 2 << QList<int>{crDefault};
    QTest::newRow("a cursor over another's override") << 1 << QList<int>{crSizeNS};
}

void TstAppCursor::cursorReplacesThePrevious() {
    QFETCH(int, OthersOverrides);
    QFETCH(QList<int>, Values);

    for (int I = 0; I < OthersOverrides; ++I)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    for (int Value : Values)
        SetScreenCursor(static_cast<TCursor>(Value));

    const TCursor Last = static_cast<TCursor>(Values.last());
    QCOMPARE(ScreenCursor(), Last);
    if (Last == crDefault) {
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        return;
    }
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), CursorShapeOf(Last));
    // One level at most above the others', whatever the number of changes.
    QGuiApplication::restoreOverrideCursor();
    if (OthersOverrides == 0)
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    // crDefault clears whatever remains, so no row leaves an override behind for the next one.
    SetScreenCursor(crDefault);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

QTEST_MAIN(TstAppCursor)
#include "tst_appcursor.moc"
