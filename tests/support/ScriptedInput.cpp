/*
 * Scripted input for tests: key and button queries answer from the current TInputStep, capture is
 * only recorded, and each wait for input advances to the next queued step before running pending
 * Qt events.
 */
#include "ScriptedInput.h"

#include <QCoreApplication>

// Held keys return a short with the top bit set, 0x8000, the way Windows reports a pressed key;
// the left button comes from its own flag, not from Keys.
short TScriptedInput::GetKeyState(int VirtualKey) {
    bool Held = false;
    switch (VirtualKey) {
    case VK_LBUTTON:
        Held = FState.LeftButton;
        break;
    case VK_RBUTTON:
        Held = (FState.Keys & ssRight) != 0;
        break;
    case VK_MBUTTON:
        Held = (FState.Keys & ssMiddle) != 0;
        break;
    case VK_SHIFT:
        Held = (FState.Keys & ssShift) != 0;
        break;
    case VK_CONTROL:
        Held = (FState.Keys & ssCtrl) != 0;
        break;
    case VK_MENU:
        Held = (FState.Keys & ssAlt) != 0;
        break;
    default:
        break;
    }
    return Held ? static_cast<short>(-0x8000) : short{0};
}

void TScriptedInput::SetCapture(QWidget* Widget) {
    FCaptured = Widget;
    // Counts every call, so a test can see capture taken more than once even after a release.
    ++FCaptureCount;
}

void TScriptedInput::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TScriptedInput::WaitForInput(int) {
    ++FWaits;
    // With no steps left, position and keys stay as they were and only the left button is
    // released, which ends a drag loop.
    if (FSteps.empty()) {
        FState.LeftButton = false;
    } else {
        FState = FSteps.front();
        FSteps.pop_front();
    }
    // Lets queued events, such as repaints triggered by the new state, run before the loop checks
    // input again.
    ProcessMessages();
}
