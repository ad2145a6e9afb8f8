#pragma once

#include "Control.h"
#include "Picture.h"

// Shows a picture at its natural size from its top-left corner. Inside a
// scroll box it covers the whole scrollable area.
class TImage : public TGraphicControl {
    Q_OBJECT
public:
    explicit TImage(TComponent* AOwner);

    TPicture& Picture() { return FPicture; }

private:
    TPicture FPicture;
};
