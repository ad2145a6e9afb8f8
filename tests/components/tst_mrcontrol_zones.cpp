/*
 * Checks TMRControl's hit test and cursor feedback on a TFieldBench field. GetResizingZone maps
 * the pointer to one of nine zones: 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right, 4
 * left, 5 top, 6 right, 7 bottom, 8 inside. ShowResizingZone sets the field's cursor from that
 * zone, the action, the resize key and the cursor set. A control without a parent window makes
 * ShowResizingZone throw and resets its cursor.
 */
#include "FieldBench.h"
#include "core/Exceptions.h"
#include "input/Cursors.h"

#include <QTest>

class TstMRControlZones : public QObject {
    Q_OBJECT
private slots:
    void hitTest_data();
    void hitTest();
    void cursorShown_data();
    void cursorShown();
    void cursorOfControlWithoutParent();
};

namespace {

// The row name comes from the values, for example "100x22 frame 0 at (3,3)".
void AddZone(int Width, int Height, int Frame, int DX, int DY, int Zone) {
    QTest::addRow("%dx%d frame %d at (%d,%d)", Width, Height, Frame, DX, DY)
        << Width << Height << Frame << DX << DY << Zone;
}

} // namespace

void TstMRControlZones::hitTest_data() {
    QTest::addColumn<int>("Width");
    QTest::addColumn<int>("Height");
    QTest::addColumn<int>("Frame");
    QTest::addColumn<int>("DX");
    QTest::addColumn<int>("DY");
    QTest::addColumn<int>("Zone");

    // The 100 x 22 control, without and with a one-pixel frame: the first
    // and last column and row of every band.
    const int Zones[3][3] = {{0, 4, 1}, {5, 8, 7}, {3, 6, 2}};
    for (int Frame : {0, 1}) {
        // A frame shortens the last tested column and row by two: frame 1 gives 97 and 19.
        const int LastX = 99 - 2 * Frame;
        const int LastY = 21 - 2 * Frame;
        const int Columns[3][2] = {{0, 6}, {7, 93}, {94, LastX}};
        const int Rows[3][2] = {{0, 6}, {7, 15}, {16, LastY}};
        // The first and last pixel of each band in both directions: 3 x 3 x 2 x 2 = 36 rows per
        // frame.
        for (int C = 0; C < 3; ++C)
            for (int R = 0; R < 3; ++R)
                for (int X : Columns[C])
                    for (int Y : Rows[R])
                        AddZone(100, 22, Frame, X, Y, Zones[C][R]);
    }
    // The points named for the worked example.
    AddZone(100, 22, 0, 3, 3, 0);
    AddZone(100, 22, 0, 3, 18, 1);
    AddZone(100, 22, 0, 97, 18, 2);
    AddZone(100, 22, 0, 97, 3, 3);
    AddZone(100, 22, 0, 3, 10, 4);
    AddZone(100, 22, 0, 50, 3, 5);
    AddZone(100, 22, 0, 97, 10, 6);
    AddZone(100, 22, 0, 50, 18, 7);
    AddZone(100, 22, 0, 50, 10, 8);
    // Band limits: seven values from 0; nothing left of the origin.
    AddZone(100, 22, 0, -1, 10, 8);
    AddZone(100, 22, 0, 10, -1, 8);
    // x = 100 still falls in the right band; x = 101 does not.
    AddZone(100, 22, 0, 100, 10, 6);
    AddZone(100, 22, 0, 101, 10, 8);
    AddZone(100, 22, 0, 50, 23, 8);
    // 12 high: the row dy = 6 lies in the top and the bottom band.
    for (int X : {0, 6})
        AddZone(40, 12, 0, X, 6, 1);
    for (int X : {7, 20, 33})
        AddZone(40, 12, 0, X, 6, 5);
    for (int X : {34, 39})
        AddZone(40, 12, 0, X, 6, 2);
    // 10 wide: the columns 4 to 6 lie in both side bands; the left wins.
    for (int X : {4, 5, 6}) {
        AddZone(10, 22, 0, X, 3, 0);
        AddZone(10, 22, 0, X, 10, 4);
        AddZone(10, 22, 0, X, 18, 1);
    }
    // Column 7 is only in the right band.
    AddZone(10, 22, 0, 7, 10, 6);
}

void TstMRControlZones::hitTest() {
    QFETCH(int, Width);
    QFETCH(int, Height);
    QFETCH(int, Frame);
    QFETCH(int, DX);
    QFETCH(int, DY);
    QFETCH(int, Zone);

    // The field sits at (30, 40) with the row's size and frame.
    TFieldBench Bench(QRect(30, 40, Width, Height), Frame);
    // No key and no button are held, so only the position decides the zone.
    Bench.Script.SetState({Bench.At(DX, DY), 0, false});
    QCOMPARE(int(Bench.MR->GetResizingZone(Bench.Field)), Zone);
}

void TstMRControlZones::cursorShown_data() {
    QTest::addColumn<int>("Action");
    QTest::addColumn<int>("ResizeKey");
    QTest::addColumn<bool>("CustomCursors");
    QTest::addColumn<TShiftState>("Keys");
    QTest::addColumn<QPoint>("Point");
    QTest::addColumn<TCursor>("Before");
    QTest::addColumn<TCursor>("Expected");

    // Custom cursors: NESW, NWSE, NS, WE.
    const TCursor Custom[4] = {crCross, crHelp, crHandPoint, crNo};
    // Pairs each test point with the cursor it gets from the default set and from the custom set.
    struct TZonePoint {
        const char* Name;
        QPoint Point;
        TCursor Default;
        TCursor Custom;
    };
    // Top-left and bottom-right take the NWSE cursor, bottom-left and top-right the NESW one.
    const TZonePoint Points[] = {
        {"top-left", {3, 3}, crSizeNWSE, Custom[1]},
        {"bottom-left", {3, 18}, crSizeNESW, Custom[0]},
        {"bottom-right", {97, 18}, crSizeNWSE, Custom[1]},
        {"top-right", {97, 3}, crSizeNESW, Custom[0]},
        {"left", {3, 10}, crSizeWE, Custom[3]},
        {"top", {50, 3}, crSizeNS, Custom[2]},
        {"right", {97, 10}, crSizeWE, Custom[3]},
        {"bottom", {50, 18}, crSizeNS, Custom[2]},
        {"inside", {50, 10}, crDefault, crDefault},
    };
    for (const TZonePoint& P : Points) {
        // Each point gives seven rows: default and custom cursors, aResize, resize key not held,
        // cNone, cAlt, and aMove.
        QTest::addRow("shift held, %s", P.Name)
            << int(aBoth) << int(cShift) << false << ssShift << P.Point << crArrow << P.Default;
        QTest::addRow("shift held, custom, %s", P.Name)
            << int(aBoth) << int(cShift) << true << ssShift << P.Point << crArrow << P.Custom;
        QTest::addRow("aResize, shift held, %s", P.Name)
            << int(aResize) << int(cShift) << false << ssShift << P.Point << crArrow << P.Default;
        // Without the resize key held, the cursor is reset to crDefault even over a band,
        // replacing Before.
        QTest::addRow("shift up, %s", P.Name)
            << int(aBoth) << int(cShift) << false << ssCtrl << P.Point << crArrow << crDefault;
        QTest::addRow("cNone, no key, %s", P.Name)
            << int(aBoth) << int(cNone) << false << TShiftState(0) << P.Point << crArrow
            << P.Default;
        QTest::addRow("cAlt, alt held, %s", P.Name)
            << int(aBoth) << int(cAlt) << false << ssAlt << P.Point << crArrow << P.Default;
        // Under aMove, the cursor is left as it was, so Before comes back unchanged.
        QTest::addRow("aMove keeps the cursor, %s", P.Name)
            << int(aMove) << int(cShift) << false << ssShift << P.Point << crHelp << crHelp;
    }
}

void TstMRControlZones::cursorShown() {
    QFETCH(int, Action);
    QFETCH(int, ResizeKey);
    QFETCH(bool, CustomCursors);
    QFETCH(TShiftState, Keys);
    QFETCH(QPoint, Point);
    QFETCH(TCursor, Before);
    QFETCH(TCursor, Expected);

    TFieldBench Bench(QRect(30, 40, 100, 22));
    Bench.MR->SetMRAction(static_cast<TMRAction>(Action));
    Bench.MR->SetResizeCombiKey(static_cast<TCombiKey>(ResizeKey));
    if (CustomCursors) {
        Bench.MR->ResizeCursors()->SetSizeNESW(crCross);
        Bench.MR->ResizeCursors()->SetSizeNWSE(crHelp);
        Bench.MR->ResizeCursors()->SetSizeNS(crHandPoint);
        Bench.MR->ResizeCursors()->SetSizeWE(crNo);
    }
    Bench.Field->SetCursor(Before);
    Bench.Script.SetState({Bench.At(Point.x(), Point.y()), Keys, false});

    Bench.MR->ShowResizingZone(Bench.Field);

    QCOMPARE(Bench.Field->Cursor(), Expected);
    // crDefault means the widget has no cursor of its own (WA_SetCursor clear) rather than an
    // explicit arrow; any other cursor must appear as the widget's Qt shape.
    if (Expected == crDefault)
        QVERIFY(!Bench.Field->Widget()->testAttribute(Qt::WA_SetCursor));
    else
        QCOMPARE(Bench.Field->Widget()->cursor().shape(), CursorShapeOf(Expected));
}

void TstMRControlZones::cursorOfControlWithoutParent() {
    TForm Form(nullptr);
    auto* MR = new TMRControl(&Form);
    TFramedControl Orphan(nullptr, 0);
    Orphan.SetName(QStringLiteral("edit_seul"));
    Orphan.SetCursor(crSizeWE);
    TScriptedInput Script({{5, 5}, ssShift, false});
    TInputOverride Using(Script);

    // ShowResizingZone throws for a control with no parent window; the message names the control.
    try {
        MR->ShowResizingZone(&Orphan);
        QFAIL("no error raised");
    } catch (const EInvalidOperation& E) {
        QCOMPARE(E.Message(), QStringLiteral("Le contrôle 'edit_seul' n'a pas de fenêtre parente"));
    }
    // The cursor is reset to crDefault even though the call threw.
    QCOMPARE(Orphan.Cursor(), crDefault);
}

QTEST_MAIN(TstMRControlZones)
#include "tst_mrcontrol_zones.moc"
