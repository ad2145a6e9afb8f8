#pragma once

#include "forms/Form.h"
#include "widgets/Edit.h"

// The voucher's fields are the window's edit boxes and memos (and classes
// derived from them); walks meet them in the window's component order.
TCustomEdit* AsField(TComponent* Component);

// Gives every field of the window the same frame.
void SetFieldFrames(TForm* Form, TBorderStyle Style);
