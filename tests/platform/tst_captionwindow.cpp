/*
 * Exercises TCaptionForm, a window whose caption row is drawn by TCaptionWindow inside the window
 * itself. The tests check that the client area sits CaptionHeight below the top, and where
 * TJvCaptionButton widgets are placed. They check how presses on those buttons and on the close
 * button run click and close handlers, and that only the program changes the window's size. They
 * also check how dragging the caption row moves the window and what ends such a drag. Mouse input
 * goes through SendMouse straight to a widget rather than through a real pointer.
 */
#include "forms/ActionList.h"
#include "forms/CaptionButton.h"
#include "forms/CaptionForm.h"
#include "forms/CaptionWindow.h"

#include <QMouseEvent>
#include <QStyleHints>
#include <QtTest>

// The main window's own caption row: sizes, caption buttons, moving.
class TestCaptionWindow : public QObject {
    Q_OBJECT

    static void SendMouse(QWidget* Widget, QEvent::Type Type, QPoint Pos,
                          Qt::MouseButtons Buttons) {
        const QPointF Local(Pos);
        const QPointF Global(Widget->mapToGlobal(Pos));
        // A move reports no button as its cause, while a press or release reports the left one.
        // Buttons is what is held after the event, so a release passes NoButton.
        QMouseEvent Event(Type, Local, Global,
                          Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(Widget, &Event);
    }

    // The form's window, shown at 100, 80.
    static QWidget* ShowAt100x80(TCaptionForm& Form) {
        Form.Widget()->move(100, 80);
        Form.Show();
        return Form.Widget();
    }

private slots:
    void clientAreaBelowCaption() {
        TCaptionForm Form(nullptr);
        Form.SetClientWidth(816);
        Form.SetClientHeight(700);
        QCOMPARE(Form.Width(), 816);
        // The 30-pixel difference between 730 and 700 is the caption row, which SetHeight(1111)
        // also takes off, leaving 1081 for the client area.
        QCOMPARE(Form.Height(), 730);
        QCOMPARE(Form.ClientHeight(), 700);
        Form.SetHeight(1111);
        QCOMPARE(Form.ClientHeight(), 1081);
        QCOMPARE(Form.ClientWidget()->y(), TCaptionWindow::CaptionHeight);
        QCOMPARE(Form.ClientOrigin(),
                 Form.Widget()->mapToGlobal(QPoint(0, TCaptionWindow::CaptionHeight)));
        // ScreenToClient must undo the client widget's mapToGlobal.
        QCOMPARE(Form.ScreenToClient(Form.ClientWidget()->mapToGlobal(QPoint(5, 7))), QPoint(5, 7));
    }

    void buttonPlaces_data() {
        QTest::addColumn<int>("Position");
        QTest::addColumn<int>("FromRight");
        // Own buttons 2 x 46, the gap, the button's 50, then 46 + 2 per
        // step, whatever the button's own width.
        QTest::newRow("position 0") << 0 << 144;
        // Position 0 gives 92 + 2 + 50 = 144, which means a gap of 2; each step adds 48, so
        // position 2 is 144 + 96 = 240.
        QTest::newRow("position 2") << 2 << 240;
        QTest::newRow("position 4") << 4 << 336;
    }

    void buttonPlaces() {
        QFETCH(int, Position);
        QFETCH(int, FromRight);
        TCaptionForm Form(nullptr);
        Form.SetClientWidth(816);
        Form.SetClientHeight(700);
        auto* Button = new TJvCaptionButton(&Form);
        Button->Position = Position;
        // This runs after Position is set, so the placement sees the chosen position.
        Form.RegisterCaptionButtons();
        QWidget* Widget = Form.CaptionWindow()->CaptionButtonWidget(Button);
        QVERIFY(Widget != nullptr);
        // This measures the distance from the window's right edge to the button's left edge.
        QCOMPARE(Form.Widget()->width() - Widget->x(), FromRight);
        QCOMPARE(Widget->width(), 50);
        QVERIFY(Widget->geometry().bottom() < TCaptionWindow::CaptionHeight);
    }

    void pressRunsClick_data() {
        QTest::addColumn<bool>("Toggle");
        QTest::addColumn<bool>("WithAction");
        QTest::addColumn<QList<bool>>("DownAfterPresses");
        QTest::newRow("toggle flips on each press") << true << false << QList<bool>{true, false};
        QTest::newRow("plain button stays up") << false << false << QList<bool>{false, false};
        QTest::newRow("toggle with action") << true << true << QList<bool>{true, false};
    }

    void pressRunsClick() {
        QFETCH(bool, Toggle);
        QFETCH(bool, WithAction);
        QFETCH(QList<bool>, DownAfterPresses);
        TCaptionForm Form(nullptr);
        TAction Action(nullptr);
        Action.Caption = QStringLiteral("Imprimer");
        auto* Button = new TJvCaptionButton(&Form);
        Button->Toggle = Toggle;
        int Clicks = 0;
        int Executes = 0;
        QList<bool> DownInHandler;
        // Down is recorded inside the handler, to show whether it had already flipped before the
        // handler ran.
        Button->OnClick = [&](TObject*) {
            ++Clicks;
            DownInHandler << Button->Down;
        };
        if (WithAction) {
            // With an action assigned, a press runs the action's OnExecute instead of the button's
            // OnClick, and the button takes the action's caption.
            Button->Action = &Action;
            Action.OnExecute = [&](TObject*) {
                ++Executes;
                DownInHandler << Button->Down;
            };
            QCOMPARE(Button->Caption(), QStringLiteral("Imprimer"));
        }
        Form.RegisterCaptionButtons();
        QWidget* Widget = Form.CaptionWindow()->CaptionButtonWidget(Button);
        for (int I = 0; I < DownAfterPresses.size(); ++I) {
            // The click runs on the press, before any release.
            SendMouse(Widget, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
            QCOMPARE(Clicks + Executes, I + 1);
            QCOMPARE(Button->Down, DownAfterPresses[I]);
            SendMouse(Widget, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
        }
        // With an action OnClick never ran, and without one OnExecute never ran.
        QCOMPARE(WithAction ? Clicks : Executes, 0);
        // Down inside each handler equals Down after the press, so toggling happens before the
        // handler runs.
        QCOMPARE(DownInHandler, DownAfterPresses);
    }

    void closeButtonClosesForm() {
        TCaptionForm Form(nullptr);
        int Closes = 0;
        Form.OnClose = [&](TObject*, TCloseAction& Action) {
            ++Closes;
            // caNone refuses the close, so the handler runs once while the window stays visible.
            Action = caNone;
        };
        Form.Show();
        QWidget* Close = Form.CaptionWindow()->CloseButton();
        SendMouse(Close, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        SendMouse(Close, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
        QCOMPARE(Closes, 1);
        QVERIFY(Form.Widget()->isVisible());
    }

    // Only the program sets the size: the window's fixed size follows it.
    void sizeIsTheProgramsAlone() {
        TCaptionForm Form(nullptr);
        QWidget* Window = Form.Widget();
        Form.SetClientWidth(816);
        Form.SetClientHeight(700);
        QCOMPARE(Window->minimumSize(), QSize(816, 730));
        QCOMPARE(Window->maximumSize(), QSize(816, 730));
        Form.SetHeight(1111);
        QCOMPARE(Window->size(), QSize(816, 1111));
        QCOMPARE(Window->maximumSize(), QSize(816, 1111));
        Form.SetWidth(900);
        QCOMPARE(Window->minimumSize(), QSize(900, 1111));
        // A resize from outside the program is held back by the fixed size.
        Window->resize(1000, 700);
        QCOMPARE(Window->size(), QSize(900, 1111));
    }

    void stateFromOutside_data() {
        QTest::addColumn<int>("State");
        QTest::addColumn<int>("Kept");
        // Maximized and full-screen states are turned back to normal with the size unchanged,
        // while minimized is kept.
        QTest::newRow("maximized: turned back") << int(Qt::WindowMaximized) << 0;
        QTest::newRow("full screen: turned back") << int(Qt::WindowFullScreen) << 0;
        QTest::newRow("minimized: kept") << int(Qt::WindowMinimized) << int(Qt::WindowMinimized);
    }

    void stateFromOutside() {
        QFETCH(int, State);
        QFETCH(int, Kept);
        TCaptionForm Form(nullptr);
        Form.SetClientWidth(816);
        Form.SetClientHeight(700);
        Form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.Widget()));
        Form.Widget()->setWindowState(Qt::WindowStates(State));
        // QTRY_COMPARE keeps polling, since the state may settle only after later events.
        QTRY_COMPARE(int(Form.Widget()->windowState()), Kept);
        QCOMPARE(Form.Widget()->size(), QSize(816, 730));
    }

    void draggingCaptionMovesWindow() {
        TCaptionForm Form(nullptr);
        QWidget* Window = ShowAt100x80(Form);
        SendMouse(Window, QEvent::MouseButtonPress, QPoint(60, 10), Qt::LeftButton);
        SendMouse(Window, QEvent::MouseMove, QPoint(90, 50), Qt::LeftButton);
        SendMouse(Window, QEvent::MouseButtonRelease, QPoint(90, 50), Qt::NoButton);
        // The window moved by the pointer's way, (30, 40), from (100, 80) to (130, 120).
        QCOMPARE(Window->pos(), QPoint(130, 120));
        // A press in the client area moves nothing.
        SendMouse(Window, QEvent::MouseButtonPress, QPoint(60, 200), Qt::LeftButton);
        SendMouse(Window, QEvent::MouseMove, QPoint(90, 250), Qt::LeftButton);
        // y 200 lies below the 30-pixel caption row, in the client area.
        QCOMPARE(Window->pos(), QPoint(130, 120));
    }

    // Nothing moves until the pointer has gone past the drag distance with
    // the button held; from then on the window follows the whole way from
    // the press.
    void dragStartsPastTheDragDistance_data() {
        // The distance comes from the platform's style hints, and the rows are built from it. For
        // a distance of 10, the second row moves (5, -4), whose axes and their sum, 9, all stay
        // short of 10.
        const int Distance = QGuiApplication::styleHints()->startDragDistance();
        QTest::addColumn<QPoint>("Way");
        QTest::addColumn<QPoint>("Moved");
        QTest::newRow("short of the distance") << QPoint(Distance - 1, 0) << QPoint();
        QTest::newRow("short of it on both axes")
            << QPoint(Distance / 2, -(Distance - 1) / 2) << QPoint();
        // Reaching exactly the distance counts as a drag.
        QTest::newRow("at the distance") << QPoint(0, Distance) << QPoint(0, Distance);
        QTest::newRow("past it") << QPoint(-40, 25) << QPoint(-40, 25);
    }

    void dragStartsPastTheDragDistance() {
        QFETCH(QPoint, Way);
        QFETCH(QPoint, Moved);
        TCaptionForm Form(nullptr);
        QWidget* Window = ShowAt100x80(Form);
        // y 10 is inside the caption row.
        const QPoint Press(300, 10);
        SendMouse(Window, QEvent::MouseButtonPress, Press, Qt::LeftButton);
        SendMouse(Window, QEvent::MouseMove, Press + Way, Qt::LeftButton);
        SendMouse(Window, QEvent::MouseButtonRelease, Press + Way, Qt::NoButton);
        // Once past the distance, the window moves by the whole way from the press, not only by
        // the part beyond the distance.
        QCOMPARE(Window->pos(), QPoint(100, 80) + Moved);
        // After the release the pointer moves the window no more.
        SendMouse(Window, QEvent::MouseMove, Press + Way + QPoint(50, 50), Qt::NoButton);
        QCOMPARE(Window->pos(), QPoint(100, 80) + Moved);
    }

    // A press on a button of the caption row is the button's: dragging from
    // it, or later over the bare row with the button still held, moves
    // nothing.
    void pressOnCaptionButtonsMovesNothing_data() {
        QTest::addColumn<int>("FromRight");
        // The rows press the middle of the second system button from the right, the middle of the
        // rightmost one, and 20 pixels left of both, inside the 50-wide caption button.
        QTest::newRow("minimize") << TCaptionWindow::SystemButtonWidth * 3 / 2;
        QTest::newRow("close") << TCaptionWindow::SystemButtonWidth / 2;
        QTest::newRow("caption button") << 2 * TCaptionWindow::SystemButtonWidth + 20;
    }

    void pressOnCaptionButtonsMovesNothing() {
        QFETCH(int, FromRight);
        TCaptionForm Form(nullptr);
        // caNone keeps the window open in case the press on the close button leads to a close.
        Form.OnClose = [](TObject*, TCloseAction& Action) { Action = caNone; };
        new TJvCaptionButton(&Form);
        QWidget* Window = ShowAt100x80(Form);
        const QPoint At(Window->width() - FromRight, 10);
        // childAt picks the button widget under the point, so the press goes to the button, not to
        // the window.
        QWidget* Button = Window->childAt(At);
        QVERIFY(Button != nullptr);
        SendMouse(Button, QEvent::MouseButtonPress, Button->mapFrom(Window, At), Qt::LeftButton);
        // With the button still held, the pointer moves far off the button and then over the bare
        // caption row at (60, 10).
        SendMouse(Window, QEvent::MouseMove, At + QPoint(-200, 40), Qt::LeftButton);
        SendMouse(Window, QEvent::MouseMove, QPoint(60, 10), Qt::LeftButton);
        QCOMPARE(Window->pos(), QPoint(100, 80));
    }

    // What ends a drag of the caption row before its release: the window
    // then stays where it is, whatever the pointer does.
    void dragEndsWithoutItsRelease_data() {
        QTest::addColumn<QString>("Ending");
        QTest::newRow("minimize and restore") << "minimize";
        QTest::newRow("focus lost") << "focus";
        QTest::newRow("hidden and shown") << "hide";
        QTest::newRow("release seen elsewhere") << "release";
    }

    void dragEndsWithoutItsRelease() {
        QFETCH(QString, Ending);
        TCaptionForm Form(nullptr);
        QWidget* Window = ShowAt100x80(Form);
        SendMouse(Window, QEvent::MouseButtonPress, QPoint(60, 10), Qt::LeftButton);
        SendMouse(Window, QEvent::MouseMove, QPoint(70, 20), Qt::LeftButton);
        // The window has already moved by (10, 10), so the drag is under way when it gets cut off.
        QCOMPARE(Window->pos(), QPoint(110, 90));
        if (Ending == "minimize") {
            Window->setWindowState(Qt::WindowMinimized);
            Window->setWindowState(Qt::WindowNoState);
        } else if (Ending == "focus") {
            // An ActivationChange event is sent directly, standing for the window losing focus.
            QEvent Deactivated(QEvent::ActivationChange);
            QCoreApplication::sendEvent(Window, &Deactivated);
        } else if (Ending == "hide") {
            Window->hide();
            Window->show();
        } else {
            // A move with no button held stands for a release the window never received.
            SendMouse(Window, QEvent::MouseMove, QPoint(80, 20), Qt::NoButton);
        }
        // The left button is reported held again here, and the window must still stay where it is.
        SendMouse(Window, QEvent::MouseMove, QPoint(300, 200), Qt::LeftButton);
        QCOMPARE(Window->pos(), QPoint(110, 90));
    }
};

QTEST_MAIN(TestCaptionWindow)
#include "tst_captionwindow.moc"
