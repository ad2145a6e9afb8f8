#include "input/Input.h"

#include "input/QtInput.h"

namespace {

TInput* CurrentInput = nullptr;

} // namespace

TInput::~TInput() = default;

bool IsKeyHeld(short KeyState) {
    return (static_cast<unsigned short>(KeyState) & KeyHeldBit) != 0;
}

TInput& Input() {
    if (CurrentInput != nullptr)
        return *CurrentInput;
    static TQtInput QtInput;
    return QtInput;
}

TInput* SetInputForTests(TInput* AInput) {
    TInput* Previous = CurrentInput;
    CurrentInput = AInput;
    return Previous;
}
