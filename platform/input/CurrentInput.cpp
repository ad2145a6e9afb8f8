/*
 * Returns the input that a test has put in force, or else one Qt-backed input that is built on
 * first use.
 */
#include "input/CurrentInput.h"

#include "input/QtInput.h"

namespace {

TInput* CurrentInput = nullptr;

} // namespace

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
