#include "widgets/FontDialog.h"

#include "printing/PrinterList.h"
#include "widgets/FontFaces.h"
#include "widgets/FontStyleNames.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>
#include <cmath>
#include <cstdlib>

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

// Shows a style list's names in French; the dialog goes on choosing by the
// faces' own names.
class TFrenchStyleNames : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& Value, const QLocale& Locale) const override {
        return FrenchFontStyleName(QStyledItemDelegate::displayText(Value, Locale));
    }
};

// The dialog's list of the styles of Family: the one list holding only
// those.
QListView* StyleListOf(const QFontDialog& Dialog, const QString& Family) {
    const QStringList Styles = QFontDatabase::styles(Family);
    for (QListView* View : Dialog.findChildren<QListView*>()) {
        const QAbstractItemModel* Model = View->model();
        if (Model == nullptr || Model->rowCount() != Styles.size() || Styles.isEmpty())
            continue;
        bool Same = true;
        for (int Row = 0; Row < Model->rowCount() && Same; ++Row)
            Same = Styles.contains(Model->index(Row, 0).data().toString());
        if (Same)
            return View;
    }
    return nullptr;
}

// Puts the style names of the dialog in French: the list and the line above
// it, which shows the list's current name.
void ShowStylesInFrench(QFontDialog& Dialog) {
    QListView* Styles = StyleListOf(Dialog, Dialog.currentFont().family());
    if (Styles == nullptr)
        return;
    Styles->setItemDelegate(new TFrenchStyleNames(Styles));
    const QString Current = Styles->currentIndex().data().toString();
    for (QLineEdit* Edit : Dialog.findChildren<QLineEdit*>()) {
        if (Edit->text() != Current)
            continue;
        // Only a face's own name is put in French: the French one stays.
        QObject::connect(Edit, &QLineEdit::textChanged, Edit, [Edit, Styles](const QString& Text) {
            if (!Styles->model()
                     ->match(Styles->model()->index(0, 0), Qt::DisplayRole, Text, 1,
                             Qt::MatchExactly)
                     .isEmpty())
                Edit->setText(FrenchFontStyleName(Text));
        });
        Edit->setText(FrenchFontStyleName(Current));
        return;
    }
}

// The font with the name of the family's face that draws it, so that the
// dialog opens on that face: it looks the face up by the name of the font's
// weight and slant, which the French texts turn into names ("Gras") that no
// face carries.
QFont WithFaceName(QFont Font) {
    const QString Family = Font.family();
    const int Wanted = Font.bold() ? QFont::Bold : QFont::Normal;
    int Nearest = -1;
    for (const QString& Style : QFontDatabase::styles(Family)) {
        if (QFontDatabase::italic(Family, Style) != Font.italic())
            continue;
        const int Distance = std::abs(QFontDatabase::weight(Family, Style) - Wanted);
        if (Nearest < 0 || Distance < Nearest) {
            Nearest = Distance;
            Font.setStyleName(Style);
        }
    }
    return Font;
}

} // namespace

bool TFontDialog::Execute() {
    // The printer's fonts need a printer: fails here, before any dialog.
    if (Device != fdScreen)
        PrinterIndex();
    if (Answer())
        return Answer()(Font);
    AddPendingStyleFaces();
    QFontDialog Dialog(WithFaceName(Font.ToQFont()), QApplication::activeWindow());
    ShowStylesInFrench(Dialog);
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
