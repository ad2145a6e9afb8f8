#pragma once

#include "input/Input.h"

// The input in force: Qt's unless another has been set.
TInput& Input();
// Puts AInput in force (nullptr: Qt's again) and returns the one replaced.
TInput* SetInputForTests(TInput* AInput);
