/*
 * Drives TMRControl::MoveAndResizeControl with scripted pointer input on a 100 x 22 TFieldBench
 * field. It checks the bounds left behind, the order of the Before, During and After events, and
 * what the drag restores: capture, screen cursor and double buffering. Each test sets the
 * component's action and combination keys, queues a whole gesture with Play, and only then makes
 * one call, which reads the gesture to its release. In the expected logs, move events carry the
 * field's top-left corner and resize events its width and height. A throwing handler and a control
 * without a parent are covered too.
 */
#include "FieldBench.h"
#include "input/AppCursor.h"

#include <QTest>
#include <stdexcept>

using TPath = QList<QPoint>;

class TstMRControlDrag : public QObject {
    Q_OBJECT
private slots:
    // Each _data slot adds rows for the slot of the same name without the suffix, and QTest runs
    // that slot once per row.
    void drag_data();
    void drag();
    void onePropertyAtATime_data();
    void onePropertyAtATime();
    void captureAndCursorAroundEvents_data();
    void captureAndCursorAroundEvents();
    void doubleBufferingPutBack_data();
    void doubleBufferingPutBack();
    void errorInHandlerLeavesNothingSet_data();
    void errorInHandlerLeavesNothingSet();
    void controlWithoutParentIsLeftAlone();
};

namespace {

// Records every event as "bR", "R", "aR", "bM", "M" or "aM" with its point.
void RecordEvents(TMRControl* MR, QStringList& Log) {
    // Log is captured by reference, so every handler writes into the caller's list, and none may
    // fire after that list is gone.
    auto Recorder = [&Log](const char* Tag) {
        return [&Log, Tag](TControl*, QPoint P) {
            // A move event tagged "M" at corner (60, 35) adds the entry "M 60,35".
            Log << QStringLiteral("%1 %2,%3").arg(QLatin1String(Tag)).arg(P.x()).arg(P.y());
        };
    };
    MR->OnBeforeResizeCtrl = Recorder("bR");
    MR->OnResizeCtrl = Recorder("R");
    MR->OnAfterResizeCtrl = Recorder("aR");
    MR->OnBeforeMoveCtrl = Recorder("bM");
    MR->OnMoveCtrl = Recorder("M");
    MR->OnAfterMoveCtrl = Recorder("aM");
}

// A press at Press with Keys held, the pointer through Path (offsets from
// the press), then the release where the pointer last was.
void Play(TFieldBench& Bench, QPoint Press, TShiftState Keys, bool Left, const TPath& Path) {
    // Press is given relative to the field and turned into a script point by Bench.At; each Path
    // offset is added to that point, not to the previous one.
    const QPoint Start = Bench.At(Press.x(), Press.y());
    // The state current when the call starts is the press itself, which yields the first pass with
    // the pointer still.
    Bench.Script.SetState({Start, Keys, Left});
    QPoint Last = Start;
    // Each offset queues one pressed state, so n offsets give n more passes; an empty Path leaves
    // Last at Start.
    for (const QPoint& Offset : Path) {
        Last = Start + Offset;
        Bench.Script.Queue({Last, Keys, Left});
    }
    // The final state lifts the left button where the pointer last was, which ends the loop
    // without another pass.
    Bench.Script.Queue({Last, Keys, false});
}

} // namespace

void TstMRControlDrag::drag_data() {
    // The action and both combination keys are stored as int and cast back to their enums in
    // drag().
    QTest::addColumn<int>("Action");
    QTest::addColumn<int>("MoveKey");
    QTest::addColumn<int>("ResizeKey");
    QTest::addColumn<TShiftState>("Keys");
    QTest::addColumn<bool>("Left");
    QTest::addColumn<QPoint>("Press");
    QTest::addColumn<TPath>("Path");
    QTest::addColumn<QRect>("Expected");
    QTest::addColumn<QString>("Events");

    // The field lies at (50, 40), 100 x 22, without a frame.
    const int B = aBoth, C = cCtrl, S = cShift;
    // Each pass sets the corner to the start corner plus the pointer offset:
    // (50,40)+(10,-5)=(60,35), then (50,40)+(30,-10)=(80,30).
    QTest::newRow("ctrl, inner part: moves by the pointer's delta")
        << B << C << S << ssCtrl << true << QPoint(50, 10) << TPath{{10, -5}, {30, -10}}
        << QRect(80, 30, 100, 22) << "bM 50,40; M 50,40; M 60,35; M 80,30; aM 80,30";
    // Under aBoth, a ctrl press in the border band neither moves nor resizes, and no event fires
    // at all.
    QTest::newRow("ctrl, border band: nothing") << B << C << S << ssCtrl << true << QPoint(3, 10)
                                                << TPath{{20, 5}} << QRect(50, 40, 100, 22) << "";
    // Dragging the left edge adds the x offset to Left and takes it from Width, so the right edge
    // stays at 150: 50+10=60 and 100-10=90.
    QTest::newRow("shift, left edge right by 10")
        << B << C << S << ssShift << true << QPoint(3, 10) << TPath{{10, 0}}
        << QRect(60, 40, 90, 22) << "bR 100,22; R 100,22; R 90,22; aR 90,22";
    // The bottom-right corner grows both sizes and keeps the corner: 100+15=115 and 22+8=30.
    QTest::newRow("shift, bottom-right corner by (15, 8)")
        << B << C << S << ssShift << true << QPoint(97, 18) << TPath{{15, 8}}
        << QRect(50, 40, 115, 30) << "bR 100,22; R 100,22; R 115,30; aR 115,30";
    // The top-right corner moves Top by the y offset and grows Height by its negation: 40-6=34 and
    // 22+6=28; Width is 100+5.
    QTest::newRow("shift, top-right corner by (5, -6)")
        << B << C << S << ssShift << true << QPoint(97, 3) << TPath{{5, -6}}
        << QRect(50, 34, 105, 28) << "bR 100,22; R 100,22; R 105,28; aR 105,28";
    QTest::newRow("shift, top-left corner by (-5, -4)")
        << B << C << S << ssShift << true << QPoint(3, 3) << TPath{{-5, -4}}
        << QRect(45, 36, 105, 26) << "bR 100,22; R 100,22; R 105,26; aR 105,26";
    QTest::newRow("shift, bottom-left corner by (4, 6)")
        << B << C << S << ssShift << true << QPoint(3, 18) << TPath{{4, 6}} << QRect(54, 40, 96, 28)
        << "bR 100,22; R 100,22; R 96,28; aR 96,28";
    // The top edge ignores the x offset of 40: Top becomes 40+7=47 and Height 22-7=15, so the
    // bottom stays at 62.
    QTest::newRow("shift, top edge: height only, bottom stays")
        << B << C << S << ssShift << true << QPoint(50, 3) << TPath{{40, 7}}
        << QRect(50, 47, 100, 15) << "bR 100,22; R 100,22; R 100,15; aR 100,15";
    QTest::newRow("shift, bottom edge: height only")
        << B << C << S << ssShift << true << QPoint(50, 18) << TPath{{40, 7}}
        << QRect(50, 40, 100, 29) << "bR 100,22; R 100,22; R 100,29; aR 100,29";
    // Every offset counts from the press, so each pass sets Width to 100 plus the current x offset
    // (104, 98, 125) and ignores y.
    QTest::newRow("shift, right edge, deltas taken pass by pass")
        << B << C << S << ssShift << true << QPoint(97, 10) << TPath{{4, 9}, {-2, 1}, {25, 0}}
        << QRect(50, 40, 125, 22) << "bR 100,22; R 100,22; R 104,22; R 98,22; R 125,22; aR 125,22";
    // Shift alone over the inner part matches neither rule under aBoth, so no event is logged.
    QTest::newRow("shift, inner part: move loop finds ctrl up")
        << B << C << S << ssShift << true << QPoint(50, 10) << TPath{{20, 0}}
        << QRect(50, 40, 100, 22) << "";
    // With both keys held, the zone decides: a border band resizes and the inner part moves.
    QTest::newRow("ctrl and shift, border: resizes")
        << B << C << S << (ssCtrl | ssShift) << true << QPoint(97, 10) << TPath{{20, 0}}
        << QRect(50, 40, 120, 22) << "bR 100,22; R 100,22; R 120,22; aR 120,22";
    QTest::newRow("ctrl and shift, inner part: moves")
        << B << C << S << (ssCtrl | ssShift) << true << QPoint(50, 10) << TPath{{20, 0}}
        << QRect(70, 40, 100, 22) << "bM 50,40; M 50,40; M 70,40; aM 70,40";
    // With the left button not down, the loop runs no pass and logs no event.
    QTest::newRow("right button: nothing")
        << B << C << S << (ssCtrl | ssRight) << false << QPoint(50, 10) << TPath{{20, 0}}
        << QRect(50, 40, 100, 22) << "";
    // An empty path still gives one pass at the press between the Before and After events.
    QTest::newRow("released before moving: one pass")
        << B << C << S << ssCtrl << true << QPoint(50, 10) << TPath{} << QRect(50, 40, 100, 22)
        << "bM 50,40; M 50,40; aM 50,40";
    // The toolkit keeps a width at 0 at the least; the left edge still
    // follows the pointer.
    QTest::newRow("left edge dragged past the right edge")
        << B << C << S << ssShift << true << QPoint(3, 10) << TPath{{150, 0}, {160, 0}}
        << QRect(210, 40, 0, 22) << "bR 100,22; R 100,22; R 0,22; R 0,22; aR 0,22";
    // Positions are not clamped: 50-80=-30 and 40-60=-20.
    QTest::newRow("moved to negative coordinates")
        << B << C << S << ssCtrl << true << QPoint(50, 10) << TPath{{-80, -60}}
        << QRect(-30, -20, 100, 22) << "bM 50,40; M 50,40; M -30,-20; aM -30,-20";
    // Under aMove, ctrl moves the field even when pressed in a border band.
    QTest::newRow("aMove: ctrl moves from a border band")
        << int(aMove) << C << S << ssCtrl << true << QPoint(3, 10) << TPath{{20, 5}}
        << QRect(70, 45, 100, 22) << "bM 50,40; M 50,40; M 70,45; aM 70,45";
    // Under aMove, the resize key does nothing, even on a border.
    QTest::newRow("aMove: shift on a border: nothing")
        << int(aMove) << C << S << ssShift << true << QPoint(3, 10) << TPath{{20, 5}}
        << QRect(50, 40, 100, 22) << "";
    // Under aResize, the inner part does nothing, even with both keys held.
    QTest::newRow("aResize: inner part: nothing")
        << int(aResize) << C << S << (ssCtrl | ssShift) << true << QPoint(50, 10) << TPath{{20, 5}}
        << QRect(50, 40, 100, 22) << "";
    QTest::newRow("aResize: border resizes")
        << int(aResize) << C << S << ssShift << true << QPoint(97, 10) << TPath{{20, 5}}
        << QRect(50, 40, 120, 22) << "bR 100,22; R 100,22; R 120,22; aR 120,22";
    // cNone as the move key means a press with no key held moves the field.
    QTest::newRow("cNone move key: moves with no key")
        << B << int(cNone) << S << TShiftState(0) << true << QPoint(50, 10) << TPath{{5, 5}}
        << QRect(55, 45, 100, 22) << "bM 50,40; M 50,40; M 55,45; aM 55,45";
    // cNone as the resize key lets a keyless press on the bottom edge resize: 22+5=27.
    QTest::newRow("cNone resize key: resizes with no key")
        << B << C << int(cNone) << TShiftState(0) << true << QPoint(50, 18) << TPath{{5, 5}}
        << QRect(50, 40, 100, 27) << "bR 100,22; R 100,22; R 100,27; aR 100,27";
    // cAlt makes only alt count as the move key, so ctrl alone leaves the field in place.
    QTest::newRow("cAlt move key, ctrl held: nothing")
        << B << int(cAlt) << S << ssCtrl << true << QPoint(50, 10) << TPath{{5, 5}}
        << QRect(50, 40, 100, 22) << "";
    QTest::newRow("cAlt move key, alt held: moves")
        << B << int(cAlt) << S << ssAlt << true << QPoint(50, 10) << TPath{{5, 5}}
        << QRect(55, 45, 100, 22) << "bM 50,40; M 50,40; M 55,45; aM 55,45";
}

void TstMRControlDrag::drag() {
    QFETCH(int, Action);
    QFETCH(int, MoveKey);
    QFETCH(int, ResizeKey);
    QFETCH(TShiftState, Keys);
    QFETCH(bool, Left);
    QFETCH(QPoint, Press);
    QFETCH(TPath, Path);
    QFETCH(QRect, Expected);
    QFETCH(QString, Events);

    // The field sits at (50, 40) with no frame argument, which matches the positions in the data
    // rows.
    TFieldBench Bench(QRect(50, 40, 100, 22));
    Bench.MR->SetMRAction(static_cast<TMRAction>(Action));
    Bench.MR->SetMoveCombiKey(static_cast<TCombiKey>(MoveKey));
    Bench.MR->SetResizeCombiKey(static_cast<TCombiKey>(ResizeKey));
    QStringList Log;
    RecordEvents(Bench.MR, Log);
    Play(Bench, Press, Keys, Left, Path);

    // The call returns only after the queued release, so every check below sees the finished
    // gesture.
    Bench.MR->MoveAndResizeControl(Bench.Field);

    QCOMPARE(Bench.Bounds(), Expected);
    QCOMPARE(Log.join(QStringLiteral("; ")), Events);
    // Whatever the outcome, no widget may still hold the pointer capture.
    QVERIFY(Bench.Script.Captured() == nullptr);
    // The screen cursor must be back at the default after every row.
    QCOMPARE(ScreenCursor(), crDefault);
}

void TstMRControlDrag::onePropertyAtATime_data() {
    QTest::addColumn<TShiftState>("Keys");
    QTest::addColumn<QPoint>("Press");
    QTest::addColumn<QString>("Changes");

    // One pass with the pointer still, then one moved by (5, 3).
    QTest::newRow("move: top, then left") << ssCtrl << QPoint(50, 10) << "T=40; L=50; T=43; L=55";
    // Bench.Field->Changes records each property set as letter=value; a top-left drag sets W, L,
    // H, T in that order on every pass, even when unchanged. With offset (5,3) that gives 95, 55,
    // 19 and 43.
    QTest::newRow("0 top-left") << ssShift << QPoint(3, 3)
                                << "W=100; L=50; H=22; T=40; W=95; L=55; H=19; T=43";
    QTest::newRow("1 bottom-left")
        << ssShift << QPoint(3, 18) << "W=100; L=50; H=22; W=95; L=55; H=25";
    QTest::newRow("2 bottom-right") << ssShift << QPoint(97, 18) << "W=100; H=22; W=105; H=25";
    // The top-right corner sets H and T before W.
    QTest::newRow("3 top-right") << ssShift << QPoint(97, 3)
                                 << "H=22; T=40; W=100; H=19; T=43; W=105";
    QTest::newRow("4 left") << ssShift << QPoint(3, 10) << "W=100; L=50; W=95; L=55";
    QTest::newRow("5 top") << ssShift << QPoint(50, 3) << "H=22; T=40; H=19; T=43";
    // A right-edge drag only ever touches Width.
    QTest::newRow("6 right") << ssShift << QPoint(97, 10) << "W=100; W=105";
    QTest::newRow("7 bottom") << ssShift << QPoint(50, 18) << "H=22; H=25";
}

void TstMRControlDrag::onePropertyAtATime() {
    QFETCH(TShiftState, Keys);
    QFETCH(QPoint, Press);
    QFETCH(QString, Changes);

    TFieldBench Bench(QRect(50, 40, 100, 22));
    // One offset of (5,3) gives two passes: the still one, then the moved one.
    Play(Bench, Press, Keys, true, TPath{{5, 3}});

    Bench.MR->MoveAndResizeControl(Bench.Field);

    QCOMPARE(Bench.Field->Changes.join(QStringLiteral("; ")), Changes);
}

void TstMRControlDrag::captureAndCursorAroundEvents_data() {
    QTest::addColumn<bool>("Move");
    QTest::newRow("move") << true;
    QTest::newRow("resize") << false;
}

void TstMRControlDrag::captureAndCursorAroundEvents() {
    QFETCH(bool, Move);

    TFieldBench Bench(QRect(50, 40, 100, 22));
    Bench.MR->SetMoveCursor(crSizeAll);
    // The screen cursor starts at something other than the default, so the test can tell whether
    // the drag restores it or resets it.
    SetScreenCursor(crHourGlass);
    QStringList Log;
    // Note logs, for each event, whether the form's widget holds the capture and the screen cursor
    // as an integer.
    auto Note = [&](const char* Tag) {
        return [&Log, &Bench, Tag](TControl*, QPoint) {
            const bool Captured = Bench.Script.Captured() == Bench.Form.Widget();
            Log << QStringLiteral("%1 %2 %3")
                       .arg(QLatin1String(Tag))
                       .arg(QLatin1String(Captured ? "captured" : "free"))
                       .arg(ScreenCursor());
        };
    };
    Bench.MR->OnBeforeMoveCtrl = Note("bM");
    Bench.MR->OnMoveCtrl = Note("M");
    Bench.MR->OnAfterMoveCtrl = Note("aM");
    Bench.MR->OnBeforeResizeCtrl = Note("bR");
    Bench.MR->OnResizeCtrl = Note("R");
    Bench.MR->OnAfterResizeCtrl = Note("aR");
    Play(Bench, Move ? QPoint(50, 10) : QPoint(97, 10), Move ? ssCtrl : ssShift, true,
         TPath{{3, 0}});

    Bench.MR->MoveAndResizeControl(Bench.Field);

    // The application-wide cursor shows the move cursor during a move and
    // is the default afterwards, whatever it was before.
    const QString Expected =
        Move ? QStringLiteral("bM free -11; M captured -22; M captured -22; aM free 0")
             : QStringLiteral("bR free -11; R captured -11; R captured -11; aR free -11");
    QCOMPARE(Log.join(QStringLiteral("; ")), Expected);
    // The capture is taken once per gesture, though there are two passes.
    QCOMPARE(Bench.Script.CaptureCount(), 1);
    QCOMPARE(ScreenCursor(), Move ? crDefault : crHourGlass);
    // The screen cursor is reset so later tests start from the default.
    SetScreenCursor(crDefault);
}

void TstMRControlDrag::doubleBufferingPutBack_data() {
    QTest::addColumn<bool>("FieldWas");
    QTest::addColumn<bool>("ParentWas");
    QTest::addColumn<TShiftState>("Keys");
    QTest::addColumn<bool>("Left");
    QTest::addColumn<QPoint>("Press");

    // Four on/off combinations for field and form, each with a move, a resize and a right-button
    // row: 12 rows.
    for (bool FieldWas : {false, true})
        for (bool ParentWas : {false, true}) {
            const QByteArray States = QByteArray("field ") + (FieldWas ? "on" : "off") +
                                      ", parent " + (ParentWas ? "on" : "off");
            QTest::addRow("%s, move", States.constData())
                << FieldWas << ParentWas << ssCtrl << true << QPoint(50, 10);
            QTest::addRow("%s, resize", States.constData())
                << FieldWas << ParentWas << ssShift << true << QPoint(97, 10);
            QTest::addRow("%s, right button", States.constData())
                << FieldWas << ParentWas << ssRight << false << QPoint(50, 10);
        }
}

void TstMRControlDrag::doubleBufferingPutBack() {
    QFETCH(bool, FieldWas);
    QFETCH(bool, ParentWas);
    QFETCH(TShiftState, Keys);
    QFETCH(bool, Left);
    QFETCH(QPoint, Press);

    TFieldBench Bench(QRect(50, 40, 100, 22));
    Bench.Field->SetDoubleBuffered(FieldWas);
    Bench.Form.SetDoubleBuffered(ParentWas);
    int Passes = 0;
    // Inside every pass, both the field and its form must be double buffered, whatever they were
    // before.
    auto During = [&](TControl*, QPoint) {
        ++Passes;
        QVERIFY(Bench.Field->DoubleBuffered());
        QVERIFY(Bench.Form.DoubleBuffered());
    };
    Bench.MR->OnMoveCtrl = During;
    Bench.MR->OnResizeCtrl = During;
    Play(Bench, Press, Keys, Left, TPath{{4, 0}});

    Bench.MR->MoveAndResizeControl(Bench.Field);

    // A left press with one offset gives 2 passes; the right button gives none.
    QCOMPARE(Passes, Left ? 2 : 0);
    // Afterwards both flags are put back to their prior values.
    QCOMPARE(Bench.Field->DoubleBuffered(), FieldWas);
    QCOMPARE(Bench.Form.DoubleBuffered(), ParentWas);
}

void TstMRControlDrag::errorInHandlerLeavesNothingSet_data() {
    QTest::addColumn<bool>("Move");
    QTest::newRow("move") << true;
    QTest::newRow("resize") << false;
}

void TstMRControlDrag::errorInHandlerLeavesNothingSet() {
    QFETCH(bool, Move);

    TFieldBench Bench(QRect(50, 40, 100, 22));
    Bench.MR->SetMoveCursor(crSizeAll);
    // Fail throws from the first During pass, after the capture is taken.
    auto Fail = [](TControl*, QPoint) { throw std::runtime_error("handler failed"); };
    Bench.MR->OnMoveCtrl = Fail;
    Bench.MR->OnResizeCtrl = Fail;
    Play(Bench, Move ? QPoint(50, 10) : QPoint(97, 10), Move ? ssCtrl : ssShift, true,
         TPath{{4, 0}});

    // The exception propagates out of MoveAndResizeControl unchanged in type.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, Bench.MR->MoveAndResizeControl(Bench.Field));

    // The error reaches the caller; the drag's capture, cursor and double
    // buffering do not outlive it.
    QVERIFY(Bench.Script.Captured() == nullptr);
    // The single capture was taken before the throw and then released.
    QCOMPARE(Bench.Script.CaptureCount(), 1);
    QCOMPARE(ScreenCursor(), crDefault);
    // Both double-buffering flags end switched off after the throw.
    QVERIFY(!Bench.Field->DoubleBuffered());
    QVERIFY(!Bench.Form.DoubleBuffered());
}

void TstMRControlDrag::controlWithoutParentIsLeftAlone() {
    TForm Form(nullptr);
    auto* MR = new TMRControl(&Form);
    // Orphan has no parent window to capture or buffer.
    TFramedControl Orphan(nullptr, 0);
    Orphan.SetBounds(10, 20, 100, 22);
    // A ctrl press over the inner part, then a move by (30, 10), which would move a parented
    // field.
    TScriptedInput Script({{50, 30}, ssCtrl, true});
    Script.Queue({{80, 40}, ssCtrl, true});
    TInputOverride Using(Script);

    // For a parentless control the call returns without error and without touching it.
    MR->MoveAndResizeControl(&Orphan);

    QCOMPARE(QRect(Orphan.Left(), Orphan.Top(), Orphan.Width(), Orphan.Height()),
             QRect(10, 20, 100, 22));
    QCOMPARE(Orphan.DoubleBuffered(), false);
    // No capture is ever taken.
    QCOMPARE(Script.CaptureCount(), 0);
}

QTEST_MAIN(TstMRControlDrag)
#include "tst_mrcontrol_drag.moc"
