#pragma once

#include "core/Component.h"
#include "core/Types.h"

#include <QPoint>
#include <functional>
#include <memory>

class TControl;

// The key to hold for a move or a resize; cNone needs none.
enum TCombiKey : unsigned char { cCtrl, cAlt, cShift, cNone };

enum TMRAction : unsigned char { aMove, aResize, aBoth };

// Zones of a control under the pointer: the four corners, the four edges,
// then the inner part.
using TResizingZone = unsigned char;
constexpr TResizingZone zTopLeft = 0;
constexpr TResizingZone zBottomLeft = 1;
constexpr TResizingZone zBottomRight = 2;
constexpr TResizingZone zTopRight = 3;
constexpr TResizingZone zLeft = 4;
constexpr TResizingZone zTop = 5;
constexpr TResizingZone zRight = 6;
constexpr TResizingZone zBottom = 7;
constexpr TResizingZone zInside = 8;

// Width and Height of the control being resized.
using TOnResizeEvent = std::function<void(TControl* ResizingCtrl, QPoint PtWidthHeight)>;
// Left and Top of the control being moved.
using TOnMoveEvent = std::function<void(TControl* MovingCtrl, QPoint PtPosition)>;

// The cursors shown over the borders of a control.
class TResizeCursors {
public:
    TResizeCursors() = default;
    TResizeCursors(const TResizeCursors&) = delete;
    TResizeCursors& operator=(const TResizeCursors&) = delete;

    TCursor SizeNESW() const { return FSizeNESW; }
    TCursor SizeNWSE() const { return FSizeNWSE; }
    TCursor SizeNS() const { return FSizeNS; }
    TCursor SizeWE() const { return FSizeWE; }
    void SetSizeNESW(TCursor Value) { SetSizeCursor(0, Value); }
    void SetSizeNWSE(TCursor Value) { SetSizeCursor(1, Value); }
    void SetSizeNS(TCursor Value) { SetSizeCursor(2, Value); }
    void SetSizeWE(TCursor Value) { SetSizeCursor(3, Value); }

    // Index 0 to 3: SizeNESW, SizeNWSE, SizeNS, SizeWE; others change nothing.
    void SetSizeCursor(int Index, TCursor Value);

private:
    TCursor FSizeNESW = crSizeNESW;
    TCursor FSizeNWSE = crSizeNWSE;
    TCursor FSizeNS = crSizeNS;
    TCursor FSizeWE = crSizeWE;
};

// Lets the user move a control with a key held and the left button, and
// resize it by its borders and corners with another key held.
class TMRControl : public TComponent {
    Q_OBJECT
public:
    explicit TMRControl(TComponent* AOwner);
    ~TMRControl() override;

    TResizeCursors* ResizeCursors() const { return FResizeCursors.get(); }
    // The component holds and frees the cursors given; nullptr is refused.
    void SetResizeCursors(std::unique_ptr<TResizeCursors> Value);

    TMRAction MRAction() const { return FMRAction; }
    void SetMRAction(TMRAction Value);
    TCombiKey ResizeCombiKey() const { return FResizeCombiKey; }
    void SetResizeCombiKey(TCombiKey Value);
    TCombiKey MoveCombiKey() const { return FMoveCombiKey; }
    void SetMoveCombiKey(TCombiKey Value);
    TCursor MoveCursor() const { return FMoveCursor; }
    void SetMoveCursor(TCursor Value);

    TOnResizeEvent OnResizeCtrl;
    TOnMoveEvent OnMoveCtrl;
    TOnResizeEvent OnBeforeResizeCtrl;
    TOnMoveEvent OnBeforeMoveCtrl;
    TOnResizeEvent OnAfterResizeCtrl;
    TOnMoveEvent OnAfterMoveCtrl;

    // To be called at every mouse movement over Ctrl: shows the resize
    // cursor of the zone under the pointer while the resize key is held.
    void ShowResizingZone(TControl* Ctrl);
    // To be called on a mouse press on Ctrl: resizes or moves it until the
    // left button is released, or returns at once when nothing starts.
    void MoveAndResizeControl(TControl* Ctrl);

    // Virtual-key code of the key; 0 for a value out of range.
    static unsigned short GetVirtualKey(TCombiKey Key);
    // The zone of Ctrl under the pointer.
    TResizingZone GetResizingZone(TControl* Ctrl) const;

private:
    bool IsCombiKeyHeld(TCombiKey Key) const;
    void ResizeControl(TControl* Ctrl, TResizingZone Zone);
    void MoveControl(TControl* Ctrl);

    std::unique_ptr<TResizeCursors> FResizeCursors;
    TCombiKey FResizeCombiKey = cShift;
    TCombiKey FMoveCombiKey = cCtrl;
    TCursor FMoveCursor = crDefault;
    TMRAction FMRAction = aBoth;
};
