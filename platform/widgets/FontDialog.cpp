#include "widgets/FontDialog.h"

#include "printing/PrinterList.h"
#include "widgets/FontFaces.h"

#include <QApplication>
#include <QEvent>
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

// The font as the fields draw it: name, whole points and style.
TFont AsFieldFont(const QFont& Font) {
    TFont Field;
    Field.SetName(Font.family());
    Field.SetSize(WholePointsOf(Font));
    Field.SetStyle(StyleOf(Font));
    return Field;
}

// Shows the dialog's sample as the fields will draw the choice. The dialog
// asks for a face's own weight, which for a face made bold by the font
// engine lies just under bold and would be drawn regular.
class TSampleAsFields : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::FontChange && Watched->isWidgetType()) {
            auto* Sample = static_cast<QWidget*>(Watched);
            const QFont Drawn = AsFieldFont(Sample->font()).ToQFont();
            if (Drawn != Sample->font())
                Sample->setFont(Drawn);
        }
        return false;
    }
};

} // namespace

bool TFontDialog::Execute() {
    // The printer's fonts need a printer: fails here, before any dialog.
    if (Device != fdScreen)
        PrinterIndex();
    if (Answer())
        return Answer()(Font);
    AddPendingStyleFaces();
    QFontDialog Dialog(Font.ToQFont(), QApplication::activeWindow());
    // Found by the toolkit's own name for it; without it the sample stays as
    // the toolkit draws it.
    if (auto* Sample = Dialog.findChild<QWidget*>(QStringLiteral("qt_fontDialog_sampleEdit"))) {
        Sample->installEventFilter(new TSampleAsFields(&Dialog));
        Sample->setFont(AsFieldFont(Sample->font()).ToQFont());
    }
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    const TFont Chosen = AsFieldFont(Dialog.selectedFont());
    Font.SetName(Chosen.Name());
    Font.SetSize(Chosen.Size());
    Font.SetStyle(Chosen.Style());
    return true;
}

void SetFontDialogAnswerForTests(TFontDialogAnswer NewAnswer) {
    Answer() = std::move(NewAnswer);
}
