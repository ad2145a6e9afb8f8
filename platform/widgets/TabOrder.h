#pragma once

class TWinControl;

// Chains the keyboard focus through the controls placed on Parent in the
// order of their TabOrder (controls without one keep Qt's order). Called
// once the window's controls exist.
void ApplyTabOrder(TWinControl* Parent);
