#pragma once

#include "core/Types.h"
#include "input/CurrentInput.h"

#include <deque>

class QWidget;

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

    // Number of waits for input so far.
    int Waits() const { return FWaits; }
    // The widget that holds the capture; nullptr when none does.
    QWidget* Captured() const { return FCaptured; }
    int CaptureCount() const { return FCaptureCount; }

    QPoint GetCursorPos() override { return FState.Pos; }
    short GetKeyState(int VirtualKey) override;
    void SetCapture(QWidget* Widget) override;
    void ReleaseCapture() override { FCaptured = nullptr; }
    void ProcessMessages() override;
    void WaitForInput(int Milliseconds) override;

private:
    TInputStep FState;
    std::deque<TInputStep> FSteps;
    int FWaits = 0;
    QWidget* FCaptured = nullptr;
    int FCaptureCount = 0;
};

// Puts an input in force for the life of the object.
class TInputOverride {
public:
    explicit TInputOverride(TInput& AInput) : FPrevious(SetInputForTests(&AInput)) {}
    ~TInputOverride() { SetInputForTests(FPrevious); }
    TInputOverride(const TInputOverride&) = delete;
    TInputOverride& operator=(const TInputOverride&) = delete;

private:
    TInput* FPrevious;
};
