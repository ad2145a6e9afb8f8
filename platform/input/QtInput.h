#pragma once

#include "input/Input.h"

#include <memory>

// Input read from Qt: the pointer from the windowing system, keys and
// buttons as the application has read them from its events.
class TQtInput : public TInput {
public:
    TQtInput();
    ~TQtInput() override;

    QPoint GetCursorPos() override;
    short GetKeyState(int VirtualKey) override;
    void SetCapture(QWidget* Widget) override;
    void ReleaseCapture() override;
    void ProcessMessages() override;
    void WaitForInput(int Milliseconds) override;

private:
    class TPointerWatch;
    // Set while the mouse is captured.
    std::unique_ptr<TPointerWatch> FWatch;
};
