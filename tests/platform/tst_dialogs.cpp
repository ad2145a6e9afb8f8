/*
 * Drives MessageDlg and ShowMessage through real modal QMessageBox windows. Answer queues a
 * zero-delay timer before opening the box. The modal loop inside Open runs that timer, which finds
 * the active modal widget and acts on it, and the value Open returns when the box closes becomes
 * the answer. answers maps clicks, keys and the close box to mr* results. lookOfTheBox checks the
 * label's text, its wrapping and the box's placement on the primary screen.
 */
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>

// Registering the type lets QTest data columns and QFETCH carry TMsgDlgButtons.
Q_DECLARE_METATYPE(TMsgDlgButtons)

// The message boxes as the user sees and answers them.
class TestDialogs : public QObject {
    Q_OBJECT

    // Runs Act on the box once it shows, then returns its answer.
    static int Answer(const std::function<int()>& Open,
                      const std::function<void(QMessageBox*)>& Act) {
        bool Seen = false;
        // The timer can only fire inside the modal loop run by Open. The references to Seen and
        // Act therefore stay valid, because Answer has not returned yet.
        QTimer::singleShot(0, [&] {
            auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // If no modal box is active when the timer fires, Seen stays false and the run aborts
            // once Open returns.
            if (Box == nullptr)
                return;
            Seen = true;
            Act(Box);
        });
        const int Result = Open();
        if (!Seen)
            qFatal("no message box was shown");
        return Result;
    }

    static int ShowBox(const QString& Text) {
        // ShowMessage gives no answer, so mrNone fills the int that Answer expects.
        ShowMessage(Text);
        return mrNone;
    }

    // Matches the exact button text, mnemonic ampersand included, so "Fer&mer" finds the Fermer
    // button. Returns nullptr when no text matches, and the gesture then clicks nothing.
    static QPushButton* ButtonOf(QMessageBox* Box, const QString& Text) {
        for (QAbstractButton* Button : Box->buttons())
            if (Button->text() == Text)
                return qobject_cast<QPushButton*>(Button);
        return nullptr;
    }

private slots:
    void answers_data() {
        QTest::addColumn<TMsgDlgButtons>("Buttons");
        QTest::addColumn<QString>("Gesture");
        QTest::addColumn<int>("Expected");
        const TMsgDlgButtons Ok = {mbOK};
        const TMsgDlgButtons OkCancel = {mbOK, mbCancel};
        const TMsgDlgButtons Close = {mbClose};
        QTest::newRow("OK: click OK") << Ok << "OK" << mrOk;
        // Escape and the close box both answer mrCancel, even on a box without a Cancel button.
        QTest::newRow("OK: Escape") << Ok << "Escape" << mrCancel;
        QTest::newRow("OK: close box") << Ok << "close box" << mrCancel;
        QTest::newRow("OK Annuler: click OK") << OkCancel << "OK" << mrOk;
        // Return triggers the default button, which is OK on an OK/Annuler box.
        QTest::newRow("OK Annuler: Enter is OK") << OkCancel << "Return" << mrOk;
        QTest::newRow("OK Annuler: click Annuler") << OkCancel << "Annuler" << mrCancel;
        QTest::newRow("OK Annuler: Escape") << OkCancel << "Escape" << mrCancel;
        QTest::newRow("OK Annuler: close box") << OkCancel << "close box" << mrCancel;
        QTest::newRow("Fermer: click") << Close << "Fer&mer" << mrClose;
        // A box with only Fermer still answers mrCancel to Escape, not mrClose.
        QTest::newRow("Fermer: Escape") << Close << "Escape" << mrCancel;
    }

    void answers() {
        QFETCH(TMsgDlgButtons, Buttons);
        QFETCH(QString, Gesture);
        QFETCH(int, Expected);
        const int Result =
            Answer([&] { return MessageDlg(QStringLiteral("Texte"), mtConfirmation, Buttons); },
                   [&](QMessageBox* Box) {
                       if (Gesture == QLatin1String("Escape"))
                           QTest::keyClick(Box, Qt::Key_Escape);
                       else if (Gesture == QLatin1String("Return"))
                           QTest::keyClick(Box, Qt::Key_Return);
                       else if (Gesture == QLatin1String("close box"))
                           Box->close();
                       else if (QPushButton* Button = ButtonOf(Box, Gesture))
                           Button->click();
                   });
        QCOMPARE(Result, Expected);
    }

    void lookOfTheBox_data() {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<int>("Lines");
        QTest::newRow("factory reset")
            << QStringLiteral(
                   "Vous devrez redémarrer l'application pour retrouver les paramètres d'usine !")
            << 1;
        QTest::newRow("paragraphs") << QStringLiteral("Ligne un\r\n\r\nLigne deux") << 3;
        // Zero: wrapped on more lines than it has, within the screen.
        QTest::newRow("line wider than the screen") << QStringLiteral("mot ").repeated(400) << 0;
    }

    // Lines that fit on the screen stay whole; the box is centred on it.
    void lookOfTheBox() {
        QFETCH(QString, Text);
        QFETCH(int, Lines);
        QString Shown;
        int ShownLines = 0;
        QRect Geometry;
        Answer([&] { return ShowBox(Text); },
               [&](QMessageBox* Box) {
                   auto* Label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                   if (Label != nullptr) {
                       Shown = Label->text();
                       // The line count is estimated as label height over line spacing. "Ligne
                       // un\r\n\r\nLigne deux" gives 3: two text lines and the blank one between
                       // them.
                       ShownLines = Label->height() / Label->fontMetrics().lineSpacing();
                   }
                   Geometry = Box->frameGeometry();
                   // Closing the box ends the modal loop. The values are only compared after
                   // Answer returns, because a QCOMPARE inside the lambda would just leave the
                   // lambda.
                   Box->close();
               });
        QCOMPARE(Shown, Text);
        if (Lines > 0)
            QCOMPARE(ShownLines, Lines);
        else
            QVERIFY(ShownLines > 1);
        const QRect Screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY(Screen.contains(Geometry));
        const QPoint Offset = Geometry.center() - Screen.center();
        // A tolerance of 2 pixels in Manhattan distance allows for rounding when halving odd
        // sizes.
        QVERIFY2(
            Offset.manhattanLength() <= 2,
            qPrintable(QStringLiteral("off centre by %1, %2").arg(Offset.x()).arg(Offset.y())));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
