#pragma once

#include "forms/Form.h"
#include "widgets/ValueListEditor.h"

// The parameters window: lists what the host sent, one row per value.
class TForm2 : public TForm {
    Q_OBJECT
public:
    explicit TForm2(TComponent* AOwner);

    TValueListEditor* ValueListEditor1 = nullptr;
};

extern TForm2* Form2;
