/*
 * Tests the two input sources behind the global Input(): TQtInput, which reports key, button and
 * pointer state from the Qt events it sees, and TScriptedInput, which replays queued steps and
 * moves to the next one on each WaitForInput. Key state is checked through HeldKeys, which asks
 * for the six keys in Keys in a fixed order, so every Held list in the data rows reads left,
 * right, middle, shift, ctrl, alt. The last test checks that nested TInputOverride scopes restore
 * the previous source in reverse order and end on the Qt input.
 */
#include "ScriptedInput.h"
#include "forms/Form.h"
#include "input/QtInput.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

class TstInput : public QObject {
    Q_OBJECT
private slots:
    void qtKeyStateFollowsEventsRead_data();
    void qtKeyStateFollowsEventsRead();
    void qtWaitReturnsWithoutInput();
    void qtCaptureGoesToTheWindow();
    void qtPointerReadAgainAfterMouseEvents();
    void scriptedKeyState_data();
    void scriptedKeyState();
    void scriptedStepsPerWait();
    void overrideIsPutBack();
};

namespace {

// The order here fixes the meaning of each position in every Held list below, so reordering it
// breaks all the data rows.
const int Keys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_SHIFT, VK_CONTROL, VK_MENU};

// Calls GetKeyState once per entry of Keys and keeps one flag per key, so two states compare as
// lists of six bools.
QList<bool> HeldKeys(TInput& AInput) {
    QList<bool> Held;
    for (int Key : Keys)
        Held << IsKeyHeld(AInput.GetKeyState(Key));
    return Held;
}

} // namespace

void TstInput::qtKeyStateFollowsEventsRead_data() {
    QTest::addColumn<Qt::MouseButton>("Button");
    QTest::addColumn<Qt::KeyboardModifiers>("Modifiers");
    QTest::addColumn<QList<bool>>("Held");

    // Left, right, middle, shift, ctrl, alt.
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers()
                          << QList<bool>{true, false, false, false, false, false};
    QTest::newRow("right with ctrl")
        << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier)
        << QList<bool>{false, true, false, false, true, false};
    QTest::newRow("middle with shift and alt")
        << Qt::MiddleButton << (Qt::ShiftModifier | Qt::AltModifier)
        << QList<bool>{false, false, true, true, false, true};
}

void TstInput::qtKeyStateFollowsEventsRead() {
    QFETCH(Qt::MouseButton, Button);
    QFETCH(Qt::KeyboardModifiers, Modifiers);
    QFETCH(QList<bool>, Held);

    QWidget Window;
    Window.resize(100, 100);
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    // The state it reports is checked right after each event sent below, with no wait in between.
    TQtInput QtInput;

    QTest::mousePress(&Window, Button, Modifiers, {50, 50});
    QCOMPARE(HeldKeys(QtInput), Held);

    // The release carries no modifiers, so afterwards all six keys must read as up.
    QTest::mouseRelease(&Window, Button, Qt::KeyboardModifiers(), {50, 50});
    QCOMPARE(HeldKeys(QtInput), QList<bool>(6, false));
}

void TstInput::qtWaitReturnsWithoutInput() {
    TQtInput QtInput;
    // Events left over from startup are handled here, so that none is pending when the wait
    // starts.
    QCoreApplication::processEvents();
    // Nothing is pending: the wait ends on its own tick.
    QtInput.WaitForInput(15);
}

void TstInput::qtCaptureGoesToTheWindow() {
    TForm Form(nullptr);
    Form.Widget()->resize(100, 100);
    Form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.Widget()));
    TQtInput QtInput;
    // Each ignoreMessage covers one occurrence of the warning, so two are registered for this
    // test's grab and release.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // The grab is the widget's all the same.
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support grabbing the mouse");
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support grabbing the mouse");
    }

    QtInput.SetCapture(Form.Widget());
    QCOMPARE(QWidget::mouseGrabber(), Form.Widget());
    QtInput.ReleaseCapture();
    QVERIFY(QWidget::mouseGrabber() == nullptr);
}

void TstInput::qtPointerReadAgainAfterMouseEvents() {
    TForm Form(nullptr);
    Form.Widget()->setGeometry(100, 100, 200, 200);
    Form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.Widget()));
    TQtInput QtInput;
    // A pattern is used here, with no platform check, and the two calls again cover two
    // occurrences of the warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("grabbing the mouse"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("grabbing the mouse"));
    // The pointer is placed and events are processed before the capture, so that SetCapture reads
    // 150,150.
    QCursor::setPos(150, 150);
    QCoreApplication::processEvents();

    QtInput.SetCapture(Form.Widget());
    QCOMPARE(QtInput.GetCursorPos(), QPoint(150, 150));
    // The offscreen platform moves its pointer without any event: until a
    // mouse event arrives, the captured drag keeps the position it read.
    QCursor::setPos(160, 170);
    QCOMPARE(QtInput.GetCursorPos(), QPoint(150, 150));
    // The widget's top-left corner is at 100,100, so local 60,70 corresponds to global 160,170,
    // the value GetCursorPos must then return.
    QMouseEvent Move(QEvent::MouseMove, QPointF(60, 70), QPointF(160, 170), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Form.Widget(), &Move);
    QCOMPARE(QtInput.GetCursorPos(), QPoint(160, 170));
    QtInput.ReleaseCapture();

    // Once capture is released, GetCursorPos follows QCursor directly again, with no event needed.
    QCursor::setPos(180, 190);
    QCOMPARE(QtInput.GetCursorPos(), QPoint(180, 190));
}

void TstInput::scriptedKeyState_data() {
    QTest::addColumn<TShiftState>("Shift");
    QTest::addColumn<bool>("Left");
    QTest::addColumn<QList<bool>>("Held");

    // Each row describes a single scripted step by its shift state and left-button flag, and Held
    // is what the six keys report for it.
    QTest::newRow("nothing") << TShiftState(0) << false
                             << QList<bool>{false, false, false, false, false, false};
    QTest::newRow("left") << TShiftState(0) << true
                          << QList<bool>{true, false, false, false, false, false};
    QTest::newRow("right and middle")
        << (ssRight | ssMiddle) << false << QList<bool>{false, true, true, false, false, false};
    // Left comes from the separate bool, not from the shift state.
    QTest::newRow("left, shift, ctrl, alt")
        << (ssShift | ssCtrl | ssAlt) << true << QList<bool>{true, false, false, true, true, true};
}

void TstInput::scriptedKeyState() {
    QFETCH(TShiftState, Shift);
    QFETCH(bool, Left);
    QFETCH(QList<bool>, Held);

    // A script with one step at pointer 1,2, whose state can be read before any wait.
    TScriptedInput Script({{1, 2}, Shift, Left});
    QCOMPARE(HeldKeys(Script), Held);
    // A key outside the six mapped ones reads as zero.
    QCOMPARE(Script.GetKeyState(99), short(0));
}

void TstInput::scriptedStepsPerWait() {
    // The first step holds ctrl and the left button, and Queue adds a second step that is reached
    // after one wait.
    TScriptedInput Script({{1, 1}, ssCtrl, true});
    Script.Queue({{5, 6}, ssCtrl, true});

    QCOMPARE(Script.GetCursorPos(), QPoint(1, 1));
    Script.WaitForInput(15);
    QCOMPARE(Script.GetCursorPos(), QPoint(5, 6));
    QVERIFY(IsKeyHeld(Script.GetKeyState(VK_LBUTTON)));
    // Past the end of the script the button is up, where the pointer was.
    Script.WaitForInput(15);
    QCOMPARE(Script.GetCursorPos(), QPoint(5, 6));
    QVERIFY(!IsKeyHeld(Script.GetKeyState(VK_LBUTTON)));
    QVERIFY(IsKeyHeld(Script.GetKeyState(VK_CONTROL)));
    // Every wait is counted, including the one made past the end of the script.
    QCOMPARE(Script.Waits(), 2);
}

void TstInput::overrideIsPutBack() {
    // Taken before any override is built, so it is the default source, which is checked at the end
    // to be the Qt input.
    TInput* QtOne = &Input();
    TScriptedInput Outer;
    {
        // Leaving each block destroys its override, which brings back whatever was current when
        // that override was built.
        TInputOverride UsingOuter(Outer);
        TScriptedInput Inner;
        {
            TInputOverride UsingInner(Inner);
            QCOMPARE(&Input(), &Inner);
        }
        QCOMPARE(&Input(), &Outer);
    }
    QCOMPARE(&Input(), QtOne);
    QVERIFY(dynamic_cast<TQtInput*>(QtOne) != nullptr);
}

QTEST_MAIN(TstInput)
#include "tst_input.moc"
