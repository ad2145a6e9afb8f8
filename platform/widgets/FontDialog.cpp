#include "widgets/FontDialog.h"

#include "printing/PrinterList.h"

#include <QApplication>
#include <QFontDialog>
#include <cmath>

namespace {

TFontDialogAnswer& Answer() {
    static TFontDialogAnswer Instance;
    return Instance;
}

// Whole points; a size given in pixels is taken at 96 pixels per inch.
int WholePointsOf(const QFont& Font) {
    const double Points =
        Font.pointSizeF() > 0 ? Font.pointSizeF() : Font.pixelSize() * 72.0 / 96.0;
    return static_cast<int>(std::lround(Points));
}

TFontStyles StyleOf(const QFont& Font) {
    TFontStyles Style = 0;
    if (Font.bold())
        Style |= fsBold;
    if (Font.italic())
        Style |= fsItalic;
    if (Font.underline())
        Style |= fsUnderline;
    if (Font.strikeOut())
        Style |= fsStrikeOut;
    return Style;
}

} // namespace

bool TFontDialog::Execute() {
    // The printer's fonts need a printer: fails here, before any dialog.
    if (Device != fdScreen)
        PrinterIndex();
    if (Answer())
        return Answer()(Font);
    QFontDialog Dialog(Font.ToQFont(), QApplication::activeWindow());
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    const QFont Chosen = Dialog.selectedFont();
    Font.SetName(Chosen.family());
    Font.SetSize(WholePointsOf(Chosen));
    Font.SetStyle(StyleOf(Chosen));
    return true;
}

void SetFontDialogAnswerForTests(TFontDialogAnswer NewAnswer) {
    Answer() = std::move(NewAnswer);
}
