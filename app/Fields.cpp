/*
 * Recognises a window's fields among its components and gives each of them, in component order,
 * the same frame style.
 */
#include "Fields.h"

TCustomEdit* AsField(TComponent* Component) {
    if (InheritsFrom<TEdit>(Component) || InheritsFrom<TMemo>(Component))
        return static_cast<TCustomEdit*>(Component);
    return nullptr;
}

void SetFieldFrames(TForm* Form, TBorderStyle Style) {
    const int Count = Form->ComponentCount();
    for (int I = 0; I < Count; ++I)
        if (TCustomEdit* Field = AsField(Form->Components(I)))
            Field->SetBorderStyle(Style);
}
