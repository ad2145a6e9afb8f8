#pragma once

#include "core/Component.h"
#include "widgets/Font.h"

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

// While an answer is set, Execute hands the font to it instead of showing the
// dialog; its result is the dialog's.
using TFontDialogAnswer = std::function<bool(TFont& Font)>;
void SetFontDialogAnswerForTests(TFontDialogAnswer Answer);
