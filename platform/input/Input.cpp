/*
 * Reads the held bit of a key state.
 */
#include "input/Input.h"

TInput::~TInput() = default;

bool IsKeyHeld(short KeyState) {
    // A held state is negative as a short, so the unsigned cast keeps its top bit as 0x8000 before
    // the mask.
    return (static_cast<unsigned short>(KeyState) & KeyHeldBit) != 0;
}
