/*
 * Moves and resizes a control with the mouse by polling the pointer, the keys and the left button
 * in a loop, not by reacting to events. MoveAndResizeControl, called on a press, starts a resize
 * when the pointer is in a border band and resizing is allowed, and a move otherwise. Each pass
 * reads the pointer, changes the control's geometry, fires the matching during-event and waits up
 * to PassTick ms. The loop stops once the left button is up. ShowResizingZone uses the same zone
 * test to pick the hover cursor. Three guards hold the capture, the screen cursor and double
 * buffering for a drag, and undo them on leaving the scope, also during exception unwinding.
 */
#include "MRControl_32.h"

#include "input/AppCursor.h"
#include "input/CurrentInput.h"
#include "widgets/Control.h"

namespace {

// Longest wait of one pass of a drag loop when no input comes: the loops
// follow the pointer without keeping a processor busy.
constexpr int PassTick = 15;

// The drag loops end as soon as this turns false.
bool LeftButtonDown() {
    return IsKeyHeld(Input().GetKeyState(VK_LBUTTON));
}

void FireSize(const TOnResizeEvent& Event, TControl* Ctrl) {
    if (Event)
        Event(Ctrl, QPoint(Ctrl->Width(), Ctrl->Height()));
}

void FirePosition(const TOnMoveEvent& Event, TControl* Ctrl) {
    if (Event)
        Event(Ctrl, QPoint(Ctrl->Left(), Ctrl->Top()));
}

// A distance of 0 to 6 px inside an edge counts as on the border; a negative one means the pointer
// is beyond that edge. With Width 100 and DX 96, the right distance is 4, so the pointer is in the
// band.
bool InBand(int Distance) {
    return Distance >= 0 && Distance <= 6;
}

// The right edge stays put: Left 10, Width 100 and DX 5 give Width 95 and Left 15, and the right
// edge is still at 110.
void MoveLeftEdge(TControl* Ctrl, int DX) {
    Ctrl->SetWidth(Ctrl->Width() - DX);
    Ctrl->SetLeft(Ctrl->Left() + DX);
}

void MoveTopEdge(TControl* Ctrl, int DY) {
    Ctrl->SetHeight(Ctrl->Height() - DY);
    Ctrl->SetTop(Ctrl->Top() + DY);
}

void MoveRightEdge(TControl* Ctrl, int DX) {
    Ctrl->SetWidth(Ctrl->Width() + DX);
}

void MoveBottomEdge(TControl* Ctrl, int DY) {
    Ctrl->SetHeight(Ctrl->Height() + DY);
}

// Corner zones combine one horizontal and one vertical edge; zInside and unknown values leave the
// control unchanged.
void MoveEdges(TControl* Ctrl, TResizingZone Zone, QPoint Delta) {
    switch (Zone) {
    case zTopLeft:
        MoveLeftEdge(Ctrl, Delta.x());
        MoveTopEdge(Ctrl, Delta.y());
        break;
    case zBottomLeft:
        MoveLeftEdge(Ctrl, Delta.x());
        MoveBottomEdge(Ctrl, Delta.y());
        break;
    case zBottomRight:
        MoveRightEdge(Ctrl, Delta.x());
        MoveBottomEdge(Ctrl, Delta.y());
        break;
    case zTopRight:
        MoveTopEdge(Ctrl, Delta.y());
        MoveRightEdge(Ctrl, Delta.x());
        break;
    case zLeft:
        MoveLeftEdge(Ctrl, Delta.x());
        break;
    case zTop:
        MoveTopEdge(Ctrl, Delta.y());
        break;
    case zRight:
        MoveRightEdge(Ctrl, Delta.x());
        break;
    case zBottom:
        MoveBottomEdge(Ctrl, Delta.y());
        break;
    default:
        break;
    }
}

// The mouse capture of a drag. It is released before the closing event in
// the normal course, and also when a handler or the toolkit raises an
// error, so that the application never stays captured.
class TDragCapture {
public:
    // FHeld starts true, so Release calls ReleaseCapture only the first time. The explicit release
    // before the closing event and the one in the destructor therefore do not both reach Input.
    explicit TDragCapture(TWinControl* Window) { Input().SetCapture(Window->Widget()); }
    ~TDragCapture() { Release(); }
    TDragCapture(const TDragCapture&) = delete;
    TDragCapture& operator=(const TDragCapture&) = delete;

    void Release() {
        if (FHeld)
            Input().ReleaseCapture();
        FHeld = false;
    }

private:
    bool FHeld = true;
};

// The application-wide cursor of a move, back to the default at the end,
// also on an error.
class TMoveScreenCursor {
public:
    // As with the capture, FSet makes the explicit Reset and the destructor set the default cursor
    // once between them.
    explicit TMoveScreenCursor(TCursor Cursor) { SetScreenCursor(Cursor); }
    ~TMoveScreenCursor() { Reset(); }
    TMoveScreenCursor(const TMoveScreenCursor&) = delete;
    TMoveScreenCursor& operator=(const TMoveScreenCursor&) = delete;

    void Reset() {
        if (FSet)
            SetScreenCursor(crDefault);
        FSet = false;
    }

private:
    bool FSet = true;
};

// Double buffering of a control and its parent, on for a drag and put back
// as it was afterwards, also on an error.
class TDragBuffering {
public:
    // The caller makes sure Ctrl has a parent. FWinCtrl is null for a control that is not a window
    // control, and then only the parent's flag is switched and saved.
    explicit TDragBuffering(TControl* Ctrl)
        : FCtrl(Ctrl), FWinCtrl(dynamic_cast<TWinControl*>(Ctrl)) {
        if (FWinCtrl != nullptr) {
            FCtrlWas = FWinCtrl->DoubleBuffered();
            FWinCtrl->SetDoubleBuffered(true);
        }
        FParentWas = Ctrl->Parent()->DoubleBuffered();
        Ctrl->Parent()->SetDoubleBuffered(true);
    }
    ~TDragBuffering() {
        // The parent is looked up again here, and its flag is restored only if the control still
        // has one.
        if (TWinControl* Parent = FCtrl->Parent())
            Parent->SetDoubleBuffered(FParentWas);
        if (FWinCtrl != nullptr)
            FWinCtrl->SetDoubleBuffered(FCtrlWas);
    }
    TDragBuffering(const TDragBuffering&) = delete;
    TDragBuffering& operator=(const TDragBuffering&) = delete;

private:
    TControl* FCtrl;
    TWinControl* FWinCtrl;
    bool FCtrlWas = false;
    bool FParentWas = false;
};

} // namespace

void TResizeCursors::SetSizeCursor(int Index, TCursor Value) {
    switch (Index) {
    case 0:
        FSizeNESW = Value;
        break;
    case 1:
        FSizeNWSE = Value;
        break;
    case 2:
        FSizeNS = Value;
        break;
    case 3:
        FSizeWE = Value;
        break;
    default:
        break;
    }
}

TMRControl::TMRControl(TComponent* AOwner)
    : TComponent(AOwner), FResizeCursors(std::make_unique<TResizeCursors>()) {}

TMRControl::~TMRControl() = default;

// A null value is ignored, so FResizeCursors is never null; ShowResizingZone dereferences it
// without a check.
void TMRControl::SetResizeCursors(std::unique_ptr<TResizeCursors> Value) {
    if (Value)
        FResizeCursors = std::move(Value);
}

void TMRControl::SetMRAction(TMRAction Value) {
    FMRAction = Value;
}
void TMRControl::SetResizeCombiKey(TCombiKey Value) {
    FResizeCombiKey = Value;
}
void TMRControl::SetMoveCombiKey(TCombiKey Value) {
    FMoveCombiKey = Value;
}
void TMRControl::SetMoveCursor(TCursor Value) {
    FMoveCursor = Value;
}

// cNone maps to the left button, which is down during any drag. IsCombiKeyHeld(cNone) is therefore
// true while the user presses.
unsigned short TMRControl::GetVirtualKey(TCombiKey Key) {
    switch (Key) {
    case cCtrl:
        return VK_CONTROL;
    case cAlt:
        return VK_MENU;
    case cShift:
        return VK_SHIFT;
    case cNone:
        return VK_LBUTTON;
    default:
        return 0;
    }
}

bool TMRControl::IsCombiKeyHeld(TCombiKey Key) const {
    return IsKeyHeld(Input().GetKeyState(GetVirtualKey(Key)));
}

// Offsets are taken from the client origin in screen coordinates. Corners are tested before edges,
// left before right and bottom before top. Example: Width 100, Height 50, DX 3, DY 48 puts Left
// (3) and Bottom (2) in band, giving zBottomLeft. On a control 6 px wide or less, left and right
// both match and the left zones win.
TResizingZone TMRControl::GetResizingZone(TControl* Ctrl) const {
    const QPoint Pointer = Input().GetCursorPos();
    const QPoint Origin = Ctrl->ClientOrigin();
    const int DX = Pointer.x() - Origin.x();
    const int DY = Pointer.y() - Origin.y();
    const bool Left = InBand(DX);
    const bool Top = InBand(DY);
    const bool Right = InBand(Ctrl->Width() - DX);
    const bool Bottom = InBand(Ctrl->Height() - DY);
    if (Left && Bottom)
        return zBottomLeft;
    if (Left && Top)
        return zTopLeft;
    if (Bottom && Right)
        return zBottomRight;
    if (Top && Right)
        return zTopRight;
    if (Left)
        return zLeft;
    if (Top)
        return zTop;
    if (Right)
        return zRight;
    if (Bottom)
        return zBottom;
    return zInside;
}

void TMRControl::ShowResizingZone(TControl* Ctrl) {
    if (FMRAction == aMove)
        return;
    // The cursor is reset first, so leaving a band or letting go of the resize key brings back the
    // plain cursor.
    Ctrl->SetCursor(crDefault);
    const TResizingZone Zone = GetResizingZone(Ctrl);
    if (FResizeCombiKey != cNone && !IsCombiKeyHeld(FResizeCombiKey))
        return;
    switch (Zone) {
    case zTopLeft:
    case zBottomRight:
        Ctrl->SetCursor(FResizeCursors->SizeNWSE());
        break;
    case zBottomLeft:
    case zTopRight:
        Ctrl->SetCursor(FResizeCursors->SizeNESW());
        break;
    case zLeft:
    case zRight:
        Ctrl->SetCursor(FResizeCursors->SizeWE());
        break;
    case zTop:
    case zBottom:
        Ctrl->SetCursor(FResizeCursors->SizeNS());
        break;
    default:
        break;
    }
}

void TMRControl::MoveAndResizeControl(TControl* Ctrl) {
    // Only a control placed on a window can be dragged over it.
    if (Ctrl == nullptr || Ctrl->Parent() == nullptr)
        return;
    // Buffering stays on for the whole call, even when neither drag starts.
    const TDragBuffering Buffering(Ctrl);
    const bool CanResize = FMRAction == aResize || FMRAction == aBoth;
    const bool CanMove = FMRAction == aMove || FMRAction == aBoth;
    // With aResize, a press inside the control does nothing. With aMove, a press on a border band
    // still moves the control.
    if (GetResizingZone(Ctrl) != zInside && CanResize)
        ResizeControl(Ctrl, GetResizingZone(Ctrl));
    else if (CanMove)
        MoveControl(Ctrl);
}

// With ResizeCombiKey cNone, the key check is the left-button test again.
void TMRControl::ResizeControl(TControl* Ctrl, TResizingZone Zone) {
    if (Zone == zInside || !LeftButtonDown() || !IsCombiKeyHeld(FResizeCombiKey))
        return;
    FireSize(OnBeforeResizeCtrl, Ctrl);
    QPoint Previous = Input().GetCursorPos();
    TDragCapture Capture(Ctrl->Parent());
    // Edges move by the pointer's change since the last pass. In zTopLeft, a move from (200,100)
    // to (203,98) gives Width -3, Left +3, Height +2 and Top -2. The body runs once even if the
    // button is already up.
    do {
        const QPoint Current = Input().GetCursorPos();
        MoveEdges(Ctrl, Zone, Current - Previous);
        FireSize(OnResizeCtrl, Ctrl);
        Previous = Current;
        Input().WaitForInput(PassTick);
    } while (LeftButtonDown());
    // The capture is released before the closing event, so its handler runs uncaptured.
    Capture.Release();
    FireSize(OnAfterResizeCtrl, Ctrl);
}

// Grab is where the pointer sits inside the control, in parent client coordinates. Each pass
// places the control absolutely at the pointer minus Grab. Example: a control at (40,30) with the
// pointer at (55,42) gives Grab (15,12); the pointer at (80,50) then puts the control at (65,38).
void TMRControl::MoveControl(TControl* Ctrl) {
    if (!LeftButtonDown() || !IsCombiKeyHeld(FMoveCombiKey))
        return;
    FirePosition(OnBeforeMoveCtrl, Ctrl);
    TMoveScreenCursor Cursor(FMoveCursor);
    TWinControl* Parent = Ctrl->Parent();
    TDragCapture Capture(Parent);
    // The point grabbed stays under the pointer.
    const QPoint Grab =
        Parent->ScreenToClient(Input().GetCursorPos()) - QPoint(Ctrl->Left(), Ctrl->Top());
    do {
        const QPoint Position = Parent->ScreenToClient(Input().GetCursorPos()) - Grab;
        Ctrl->SetTop(Position.y());
        Ctrl->SetLeft(Position.x());
        FirePosition(OnMoveCtrl, Ctrl);
        Input().WaitForInput(PassTick);
    } while (LeftButtonDown());
    Capture.Release();
    // Cursor and capture are both back to normal before OnAfterMoveCtrl runs.
    Cursor.Reset();
    FirePosition(OnAfterMoveCtrl, Ctrl);
}
