/*
 * Checks TrySetStyle. A known name such as Light is applied to the whole application and returns
 * true. An unknown or empty name returns false and, when asked to, shows one error box with a
 * Close button. Message boxes go through a test hook that records and answers each one, and the
 * hook is removed after every test.
 */
#include "widgets/Dialogs.h"
#include "widgets/Style.h"

#include <QApplication>
#include <QStyle>
#include <QtTest>

// Applying a registered look, and the error box for a name that is not.
class TestStyle : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SetMessageBoxAnswerForTests(nullptr); }

    void trySetStyle_data() {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<bool>("ShowError");
        QTest::addColumn<bool>("Result");
        QTest::addColumn<QString>("Box");
        QTest::newRow("Light") << "Light" << true << true << QString();
        QTest::newRow("unknown, with box")
            << "Sombre" << true << false << QStringLiteral("Style 'Sombre' non trouvé");
        QTest::newRow("unknown, silent") << "Sombre" << false << false << QString();
        QTest::newRow("empty name") << "" << true << false << QStringLiteral("Style '' non trouvé");
    }

    void trySetStyle() {
        QFETCH(QString, Name);
        QFETCH(bool, ShowError);
        QFETCH(bool, Result);
        QFETCH(QString, Box);
        QList<TMessageBoxRecord> Boxes;
        // Each box is recorded and answered with mrClose, so nothing waits for a user.
        SetMessageBoxAnswerForTests([&](const TMessageBoxRecord& Record) {
            Boxes << Record;
            return mrClose;
        });
        QCOMPARE(TrySetStyle(Name, ShowError), Result);
        QCOMPARE(Boxes.size(), Box.isEmpty() ? 0 : 1);
        if (!Box.isEmpty()) {
            QCOMPARE(Boxes[0].Type, mtError);
            QCOMPARE(Boxes[0].Text, Box);
            QCOMPARE(Boxes[0].Buttons, TMsgDlgButtons{mbClose});
        }
    }

    void lightIsAppliedToTheApplication() {
        QVERIFY(TrySetStyle(QStringLiteral("Light"), true));
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
        QCOMPARE(QApplication::palette().color(QPalette::Base), QColor(Qt::white));
        // lightness runs from 0 to 255, so above 200 means a light window colour.
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 200);
    }
};

QTEST_MAIN(TestStyle)
#include "tst_style.moc"
