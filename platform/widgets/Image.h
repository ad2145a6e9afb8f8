#pragma once

#include "pictures/Picture.h"
#include "widgets/Control.h"

// The widget of an image control: paints the picture at its natural size
// from its top-left corner. A scroll box lays it out over its whole area.
class TPictureView : public QWidget {
public:
    explicit TPictureView(const TPicture* Picture) : FPicture(Picture) {}

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    const TPicture* FPicture;
};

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
