/*
 * A key/value grid made of a table model over "key=value" texts and a QTableView created lazily.
 * The frame widget runs OnFirstShow once, which builds the view through View(). Column width and
 * scroll bar settings wait in fields until then and are applied as the view is made. The model
 * reports at least one row, so an empty list shows a blank row with no text behind it that cannot
 * be edited.
 */
#include "widgets/ValueListEditor.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

// The text is cut at the first "=": "a=b=c" has key "a", and a row without "=" is all key.
QString KeyOf(const QString& Row) {
    const qsizetype Equal = Row.indexOf(u'=');
    return Equal < 0 ? Row : Row.left(Equal);
}

QString ValueOf(const QString& Row) {
    const qsizetype Equal = Row.indexOf(u'=');
    // A row without "=" has an empty value.
    return Equal < 0 ? QString() : Row.mid(Equal + 1);
}

// The rows as "key=value" texts; an empty list still shows one blank row.
class TValueListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Row indexes in the view match indexes here; the blank row exists only while this is empty.
    QStringList Rows;

    void Append(const QStringList& Added) {
        if (Added.isEmpty())
            return;
        // A reset is needed because the empty model already reports one row: inserting rows 1..3
        // after it would disagree with the 3 rows reported afterwards.
        if (Rows.isEmpty()) {
            // The blank row gives way to the first real one.
            beginResetModel();
            Rows = Added;
            endResetModel();
            return;
        }
        // Example: with 5 rows, appending 2 announces rows 5 to 6.
        const int First = static_cast<int>(Rows.size());
        beginInsertRows({}, First, First + static_cast<int>(Added.size()) - 1);
        Rows += Added;
        endInsertRows();
    }

    int rowCount(const QModelIndex& Parent) const override {
        return Parent.isValid() ? 0 : std::max(1, static_cast<int>(Rows.size()));
    }
    int columnCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& Index, int Role) const override {
        if (!Index.isValid())
            return {};
        // The key column takes the button colour to set it apart from the editable values. This is
        // checked before the row bound, so the blank row is shaded too.
        if (Role == Qt::BackgroundRole && Index.column() == 0)
            return QApplication::palette().button();
        if (Role != Qt::DisplayRole && Role != Qt::EditRole)
            return {};
        if (Index.row() >= Rows.size())
            return QString();
        const QString& Row = Rows.at(Index.row());
        return Index.column() == 0 ? KeyOf(Row) : ValueOf(Row);
    }

    bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override {
        // Only the value cells of real rows accept edits. An edited value "x=y" is stored as
        // "k=x=y" and reads back whole, since the cut is at the first "=".
        if (Role != Qt::EditRole || Index.column() != 1 || Index.row() >= Rows.size())
            return false;
        QString& Row = Rows[Index.row()];
        Row = KeyOf(Row) + u'=' + Value.toString();
        emit dataChanged(Index, Index);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& Index) const override {
        if (!Index.isValid())
            return Qt::NoItemFlags;
        // Keys and the blank row are enabled but can be neither selected nor edited.
        if (Index.column() == 0 || Index.row() >= Rows.size())
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
        if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
            return {};
        return Section == 0 ? QStringLiteral("Clé") : QStringLiteral("Valeur");
    }
};

// The static cast holds because the constructor puts only a TValueListModel into FModel.
TValueListModel* ModelOf(QAbstractTableModel* Model) {
    return static_cast<TValueListModel*>(Model);
}

// Holds the place of the view and makes it when first shown (a hidden
// widget is polished too, as soon as the event loop runs).
class TValueListFrame : public QWidget {
public:
    std::function<void()> OnFirstShow;

protected:
    bool event(QEvent* Event) override {
        if (Event->type() == QEvent::Show && OnFirstShow)
            std::exchange(OnFirstShow, nullptr)();
        return QWidget::event(Event);
    }
};

} // namespace

TValueListEditor::TValueListEditor(TComponent* AOwner) : TWinControl(AOwner, new TValueListFrame) {
    auto* Frame = static_cast<TValueListFrame*>(Widget());
    // Parented to the frame, the model is destroyed along with it.
    FModel = new TValueListModel(Frame);
    Frame->OnFirstShow = [this] { View(); };
    auto* Layout = new QVBoxLayout(Frame);
    Layout->setContentsMargins(0, 0, 0, 0);
}

QTableView* TValueListEditor::View() {
    if (FView != nullptr)
        return FView;
    // Made inside the frame, so that the titles are measured once, in the
    // grid's own font; the row numbers stay hidden and are never measured.
    FView = new QTableView(Widget());
    FView->verticalHeader()->hide();
    FView->setModel(FModel);
    // Rows have a fixed 18px height; the zero minimum lets that size apply even where the style
    // asks for more.
    FView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FView->verticalHeader()->setMinimumSectionSize(0);
    FView->verticalHeader()->setDefaultSectionSize(18);
    FView->horizontalHeader()->setHighlightSections(false);
    // The stretched last column makes the value column take whatever width the key column leaves.
    FView->horizontalHeader()->setStretchLastSection(true);
    FView->setSelectionMode(QAbstractItemView::SingleSelection);
    FView->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Moving onto a value cell, or typing in one, starts editing at once.
    FView->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    FView->setWordWrap(false);
    Widget()->layout()->addWidget(FView);
    FView->show();
    // Placed at once, before anything reads its geometry.
    Widget()->layout()->activate();
    // Focusing the control passes the focus on to the grid.
    Widget()->setFocusProxy(FView);
    SetColWidths(FKeyWidth, 0);
    SetScrollBars(FScrollBars);
    return FView;
}

void TValueListEditor::SetScrollBars(TScrollStyle Value) {
    FScrollBars = Value;
    // Before the view exists the choice is only stored, and View applies it.
    if (FView == nullptr)
        return;
    const auto PolicyOf = [](bool Shown) {
        return Shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    };
    FView->setHorizontalScrollBarPolicy(PolicyOf(Value == ssHorizontal || Value == ssBoth));
    FView->setVerticalScrollBarPolicy(PolicyOf(Value == ssVertical || Value == ssBoth));
}

QStringList TValueListEditor::Strings() const {
    return ModelOf(FModel)->Rows;
}

void TValueListEditor::AddString(const QString& Row) {
    ModelOf(FModel)->Append({Row});
}

void TValueListEditor::AddStrings(const QStringList& Rows) {
    ModelOf(FModel)->Append(Rows);
}

int TValueListEditor::RowCount() const {
    // Counts the blank row, so an empty list gives 1 while Keys(0) gives empty text.
    return FModel->rowCount(QModelIndex());
}

QString TValueListEditor::Keys(int Row) const {
    const QStringList& Rows = ModelOf(FModel)->Rows;
    // Out-of-range indexes, the blank row's included, give empty text.
    return Row >= 0 && Row < Rows.size() ? KeyOf(Rows.at(Row)) : QString();
}

QString TValueListEditor::Values(int Row) const {
    const QStringList& Rows = ModelOf(FModel)->Rows;
    return Row >= 0 && Row < Rows.size() ? ValueOf(Rows.at(Row)) : QString();
}

// The value column always takes whatever the key column leaves, so its
// stored width has no effect.
void TValueListEditor::SetColWidths(int KeyWidth, int /*ValueWidth*/) {
    FKeyWidth = KeyWidth;
    if (FView != nullptr)
        FView->setColumnWidth(0, KeyWidth);
}
