#pragma once

#include <QPixmap>

class QWidget;

// The client area as the screen shows it, at one image pixel per screen
// pixel, but with no text caret and no selection highlight in any edit box
// or memo: the image that a form prints. Every edit keeps its text, focus,
// selection and scroll position.
QPixmap ClientImage(QWidget* Client);
