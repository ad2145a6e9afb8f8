#pragma once

#include <QPoint>

class QWidget;

// Virtual-key codes that GetKeyState understands.
constexpr int VK_LBUTTON = 1;
constexpr int VK_RBUTTON = 2;
constexpr int VK_MBUTTON = 4;
constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_MENU = 18;

// The top bit of a key state: the key or button is held.
constexpr unsigned short KeyHeldBit = 0x8000;

// Pointer, keys, mouse capture and the message pump, as the drag loops see
// them. The real one reads Qt's state; tests put a scripted one in its place
// so that a loop can run without a person at the mouse.
class TInput {
public:
    virtual ~TInput();

    // Pointer position in screen coordinates.
    virtual QPoint GetCursorPos() = 0;
    // The state of a key or mouse button as the application has read it
    // from its input events; KeyHeldBit is set while it is held.
    virtual short GetKeyState(int VirtualKey) = 0;
    // Sends every mouse event to Widget until released.
    virtual void SetCapture(QWidget* Widget) = 0;
    virtual void ReleaseCapture() = 0;
    // Handles the pending events and returns.
    virtual void ProcessMessages() = 0;
    // Handles the pending events; when there are none, waits for the next
    // one, at most Milliseconds.
    virtual void WaitForInput(int Milliseconds) = 0;
};

bool IsKeyHeld(short KeyState);
