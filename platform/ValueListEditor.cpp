/*
 * Edits a list of rows in a QTableView whose model keeps each row as one "key=value" string. Each
 * row is split at its first '=' for the two columns. Only the value column can be edited, and an
 * edit rebuilds the row around its existing key. The editor's methods reach the model through
 * ModelOf. The casts there hold because the constructor installs the table view and its
 * TValueListModel.
 */
#include "ValueListEditor.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QTableView>

namespace {

// The split is at the first '=': "a=b=c" gives key "a" and value "b=c". A row without '=' is all
// key, with an empty value.
QString KeyOf(const QString& Row) {
    const qsizetype Equal = Row.indexOf(u'=');
    return Equal < 0 ? Row : Row.left(Equal);
}

QString ValueOf(const QString& Row) {
    const qsizetype Equal = Row.indexOf(u'=');
    return Equal < 0 ? QString() : Row.mid(Equal + 1);
}

// The rows as "key=value" texts; an empty list still shows one blank row.
class TValueListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Rows may be empty while rowCount still reports 1.
    QStringList Rows;

    void Append(const QStringList& Added) {
        if (Added.isEmpty())
            return;
        if (Rows.isEmpty()) {
            // The blank row gives way to the first real one.
            beginResetModel();
            Rows = Added;
            endResetModel();
            return;
        }
        const int First = static_cast<int>(Rows.size());
        // Inserted rows are numbered from the old size: 2 rows plus 3 added gives rows 2 to 4.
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
        if (Role == Qt::BackgroundRole && Index.column() == 0)
            return QApplication::palette().button();
        if (Role != Qt::DisplayRole && Role != Qt::EditRole)
            return {};
        // The blank row shows empty text in both columns.
        if (Index.row() >= Rows.size())
            return QString();
        const QString& Row = Rows.at(Index.row());
        return Index.column() == 0 ? KeyOf(Row) : ValueOf(Row);
    }

    bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override {
        // Key cells and the blank row refuse edits. Only a value cell of a real row is written.
        if (Role != Qt::EditRole || Index.column() != 1 || Index.row() >= Rows.size())
            return false;
        QString& Row = Rows[Index.row()];
        // The key never holds '=', because KeyOf stops at the first one. Any '=' in the new value
        // stays part of the value when the row is read back.
        Row = KeyOf(Row) + u'=' + Value.toString();
        emit dataChanged(Index, Index);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& Index) const override {
        if (!Index.isValid())
            return Qt::NoItemFlags;
        // Key cells and the blank row are enabled, but they cannot be selected or edited.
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

TValueListModel* ModelOf(QWidget* Widget) {
    return static_cast<TValueListModel*>(static_cast<QTableView*>(Widget)->model());
}

} // namespace

TValueListEditor::TValueListEditor(TComponent* AOwner) : TWinControl(AOwner, new QTableView) {
    auto* View = static_cast<QTableView*>(Widget());
    View->setModel(new TValueListModel(View));
    View->verticalHeader()->hide();
    View->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    View->verticalHeader()->setMinimumSectionSize(0);
    View->verticalHeader()->setDefaultSectionSize(18);
    View->horizontalHeader()->setHighlightSections(false);
    View->horizontalHeader()->setStretchLastSection(true);
    View->setSelectionMode(QAbstractItemView::SingleSelection);
    View->setSelectionBehavior(QAbstractItemView::SelectItems);
    // CurrentChanged starts editing as soon as a value cell becomes current.
    View->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    View->setWordWrap(false);
    // Only the key width takes effect; the value column stretches to the remaining space.
    SetColWidths(150, 178);
}

void TValueListEditor::SetScrollBars(TScrollStyle Value) {
    auto* View = static_cast<QTableView*>(Widget());
    const auto PolicyOf = [](bool Shown) {
        return Shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    };
    View->setHorizontalScrollBarPolicy(PolicyOf(Value == ssHorizontal || Value == ssBoth));
    View->setVerticalScrollBarPolicy(PolicyOf(Value == ssVertical || Value == ssBoth));
}

QStringList TValueListEditor::Strings() const {
    return ModelOf(Widget())->Rows;
}

void TValueListEditor::AddString(const QString& Row) {
    ModelOf(Widget())->Append({Row});
}

void TValueListEditor::AddStrings(const QStringList& Rows) {
    ModelOf(Widget())->Append(Rows);
}

// An empty list gives 1, because the blank row is counted.
int TValueListEditor::RowCount() const {
    return ModelOf(Widget())->rowCount(QModelIndex());
}

// Out-of-range rows, the blank row included, give an empty string.
QString TValueListEditor::Keys(int Row) const {
    const QStringList& Rows = ModelOf(Widget())->Rows;
    return Row >= 0 && Row < Rows.size() ? KeyOf(Rows.at(Row)) : QString();
}

QString TValueListEditor::Values(int Row) const {
    const QStringList& Rows = ModelOf(Widget())->Rows;
    return Row >= 0 && Row < Rows.size() ? ValueOf(Rows.at(Row)) : QString();
}

// The value column always takes whatever the key column leaves, so its
// stored width has no effect.
void TValueListEditor::SetColWidths(int KeyWidth, int /*ValueWidth*/) {
    static_cast<QTableView*>(Widget())->setColumnWidth(0, KeyWidth);
}
