#include "widgets/Image.h"

#include <QPainter>

void TPictureView::paintEvent(QPaintEvent*) {
    if (FPicture->Empty())
        return;
    QPainter Painter(this);
    Painter.drawImage(0, 0, FPicture->Image());
}

// The widget is made before the picture member, but paints only later, once
// both exist.
TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner, new TPictureView(&FPicture)) {
    FPicture.OnChange = [this] { Widget()->update(); };
}
