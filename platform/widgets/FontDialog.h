#pragma once

#include "Component.h"
#include "Font.h"

enum TFontDialogDevice { fdScreen, fdPrinter, fdBoth };

// The toolkit's font dialog. With Device fdPrinter it needs the default
// printer and raises the printer error before opening when there is none.
class TFontDialog : public TComponent {
    Q_OBJECT
public:
    using TComponent::TComponent;

    TFont Font;
    TFontDialogDevice Device = fdScreen;

    // True on OK, with Font holding the choice.
    bool Execute();
};

// While a hook is set, Execute hands the font to it instead of showing the
// dialog; its result is the dialog's.
using TFontDialogHook = std::function<bool(TFont& Font)>;
void SetFontDialogHook(TFontDialogHook Hook);
