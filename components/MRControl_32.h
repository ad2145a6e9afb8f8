#pragma once

#include "core/Component.h"
#include "core/Types.h"

#include <QPoint>
#include <functional>
#include <memory>

class TControl;

// The unit's enumerations, published by name so that a window resource can
// set the component's properties with their names ("cAlt", "aMove").
namespace MRControl_32 {
Q_NAMESPACE

// The key to hold for a move or a resize; cNone needs none.
enum TCombiKey : unsigned char { cCtrl, cAlt, cShift, cNone };
Q_ENUM_NS(TCombiKey)

enum TMRAction : unsigned char { aMove, aResize, aBoth };
Q_ENUM_NS(TMRAction)

} // namespace MRControl_32

using MRControl_32::aBoth;
using MRControl_32::aMove;
using MRControl_32::aResize;
using MRControl_32::cAlt;
using MRControl_32::cCtrl;
using MRControl_32::cNone;
using MRControl_32::cShift;
using MRControl_32::TCombiKey;
using MRControl_32::TMRAction;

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

// The cursors shown over the borders of a control; its properties are
// published for the window resources.
class TResizeCursors : public QObject {
    Q_OBJECT
    Q_PROPERTY(TCursor SizeNESW READ SizeNESW WRITE SetSizeNESW)
    Q_PROPERTY(TCursor SizeNWSE READ SizeNWSE WRITE SetSizeNWSE)
    Q_PROPERTY(TCursor SizeNS READ SizeNS WRITE SetSizeNS)
    Q_PROPERTY(TCursor SizeWE READ SizeWE WRITE SetSizeWE)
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
    Q_PROPERTY(TResizeCursors* ResizeCursors READ ResizeCursors)
    Q_PROPERTY(MRControl_32::TMRAction MRAction READ MRAction WRITE SetMRAction)
    Q_PROPERTY(MRControl_32::TCombiKey ResizeCombiKey READ ResizeCombiKey WRITE SetResizeCombiKey)
    Q_PROPERTY(MRControl_32::TCombiKey MoveCombiKey READ MoveCombiKey WRITE SetMoveCombiKey)
    Q_PROPERTY(TCursor MoveCursor READ MoveCursor WRITE SetMoveCursor)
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
