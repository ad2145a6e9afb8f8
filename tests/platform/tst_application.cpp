/*
 * Checks that RunHandler and Qt's event dispatch catch whatever a handler throws. With a
 * TApplication, each thrown value leads to exactly one error box with only an OK button. The box
 * shows the message of an EIniFileException or std::runtime_error, and a fixed French sentence for
 * anything else. Without an application object, the same text becomes a Qt warning and no box
 * appears. Boxes are captured through SetMessageBoxAnswerForTests, which cleanup resets after
 * every test function.
 */
#include "core/Exceptions.h"
#include "widgets/Application.h"
#include "widgets/Dialogs.h"
#include "widgets/Edit.h"

#include <QtTest>
#include <stdexcept>

// Whatever a handler throws ends in the error box (or, with no application
// object, in a warning) and goes no further than the handler.
class TestApplication : public QObject {
    Q_OBJECT

    enum TThrown { ProgramError, StandardError, NotAnException, Number };

    struct TNotAnException {};

    // One throw per kind: a program exception class, a standard exception, a plain struct, and an
    // int.
    static void Throw(TThrown Kind) {
        switch (Kind) {
        case ProgramError:
            throw EIniFileException(QStringLiteral("Impossible d'écrire le fichier"));
        case StandardError:
            throw std::runtime_error("disque plein");
        case NotAnException:
            throw TNotAnException{};
        case Number:
            throw 42;
        }
    }

    QList<TMessageBoxRecord> Boxes;

    void RecordBoxes() {
        // Each box is recorded and answered with OK at once, so no dialog waits for the user.
        SetMessageBoxAnswerForTests([this](const TMessageBoxRecord& Record) {
            Boxes << Record;
            return mrOk;
        });
    }

    static QString Unexpected() {
        return QStringLiteral("Une erreur inattendue a interrompu l'opération.");
    }

private slots:
    void cleanup() {
        SetMessageBoxAnswerForTests(nullptr);
        Boxes.clear();
    }

    void anythingThrownEndsInTheErrorBox_data() {
        QTest::addColumn<int>("Kind");
        QTest::addColumn<QString>("Text");
        QTest::newRow("program exception")
            << int(ProgramError) << QStringLiteral("Impossible d'écrire le fichier");
        QTest::newRow("standard exception") << int(StandardError) << QStringLiteral("disque plein");
        QTest::newRow("not an exception class") << int(NotAnException) << Unexpected();
        QTest::newRow("a number") << int(Number) << Unexpected();
    }

    void anythingThrownEndsInTheErrorBox() {
        QFETCH(int, Kind);
        QFETCH(QString, Text);
        TApplication App;
        RecordBoxes();
        bool RestRan = false;
        RunHandler([&] {
            Throw(TThrown(Kind));
            RestRan = true;
        });
        // RestRan stays false because the throw left the lambda before its last line.
        QVERIFY(!RestRan);
        QCOMPARE(Boxes.size(), 1);
        QCOMPARE(Boxes[0].Type, mtError);
        QCOMPARE(Boxes[0].Text, Text);
        QCOMPARE(Boxes[0].Buttons, TMsgDlgButtons{mbOK});
    }

    // A click handler runs inside Qt's event dispatch: what it throws stops
    // there, and the next click reaches its handler again.
    void aClickHandlerThrowingNoExceptionClass() {
        TApplication App;
        RecordBoxes();
        TEdit Edit(nullptr);
        int Clicks = 0;
        Edit.OnClick = [&Clicks](TObject*) {
            // Only the first click throws. The second click shows the handler is still attached
            // and that it raises no second box.
            if (++Clicks == 1)
                Throw(NotAnException);
        };
        QTest::mouseClick(Edit.Widget(), Qt::LeftButton);
        QCOMPARE(Boxes.size(), 1);
        QCOMPARE(Boxes[0].Text, Unexpected());
        QTest::mouseClick(Edit.Widget(), Qt::LeftButton);
        QCOMPARE(Clicks, 2);
        QCOMPARE(Boxes.size(), 1);
    }

    void withoutApplicationAWarning_data() {
        QTest::addColumn<int>("Kind");
        QTest::addColumn<QString>("Text");
        QTest::newRow("standard exception") << int(StandardError) << QStringLiteral("disque plein");
        QTest::newRow("not an exception class") << int(NotAnException) << Unexpected();
    }

    void withoutApplicationAWarning() {
        QFETCH(int, Kind);
        QFETCH(QString, Text);
        RecordBoxes();
        // The warning must carry the same text the box would have shown, and ignoreMessage fails
        // the test if that warning never comes.
        QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(Text));
        RunHandler([Kind] { Throw(TThrown(Kind)); });
        QVERIFY(Boxes.isEmpty());
    }
};

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
