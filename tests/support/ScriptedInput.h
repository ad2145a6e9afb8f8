#pragma once

#include "Input.h"
#include "Types.h"

#include <deque>

class TWinControl;

// One state of the pointer and the keys: where the pointer is, which of
// ssShift, ssCtrl, ssAlt, ssRight and ssMiddle are held, and the left button.
struct TInputStep {
    QPoint Pos;
    TShiftState Keys = 0;
    bool LeftButton = false;
};

// Input played from a script, for tests: the state is the current step, and
// each wait for input (one pass of a drag loop) moves on to the next queued
// step. Once the script has run out the left button is up, so that a loop
// always ends.
class TScriptedInput : public TInput {
public:
    explicit TScriptedInput(const TInputStep& Start = {}) : FState(Start) {}

    void SetState(const TInputStep& Step) { FState = Step; }
    const TInputStep& State() const { return FState; }
    void Queue(const TInputStep& Step) { FSteps.push_back(Step); }
    int Pending() const { return static_cast<int>(FSteps.size()); }

    // Number of waits for input so far.
    int Waits() const { return FWaits; }
    // The control that holds the capture; nullptr when none does.
    TWinControl* Captured() const { return FCaptured; }
    int CaptureCount() const { return FCaptureCount; }

    QPoint GetCursorPos() override { return FState.Pos; }
    short GetKeyState(int VirtualKey) override;
    void SetCapture(TWinControl* Control) override;
    void ReleaseCapture() override { FCaptured = nullptr; }
    void ProcessMessages() override;
    void WaitForInput(int Milliseconds) override;

private:
    TInputStep FState;
    std::deque<TInputStep> FSteps;
    int FWaits = 0;
    TWinControl* FCaptured = nullptr;
    int FCaptureCount = 0;
};
