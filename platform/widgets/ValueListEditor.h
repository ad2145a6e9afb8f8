#pragma once

#include "widgets/Control.h"

#include <QStringList>

class QAbstractTableModel;
class QTableView;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A key/value grid: each row is a text "key=value" cut at its first "=".
// Titles "Clé" and "Valeur"; values editable in place, keys not
// selectable; rows neither added nor deleted by the user; one empty row
// when there are none. The rows live in a model from the start; the view
// that shows them is made only when the grid is first shown, so that a
// hidden grid costs little.
class TValueListEditor : public TWinControl {
    Q_OBJECT
public:
    explicit TValueListEditor(TComponent* AOwner);

    QStringList Strings() const;
    void AddString(const QString& Row);
    // Appends many rows in one go (a long list stays fast).
    void AddStrings(const QStringList& Rows);
    // Rows shown under the titles (at least the one empty row); Keys and
    // Values take the index of a text in Strings.
    int RowCount() const;
    QString Keys(int Row) const;
    QString Values(int Row) const;

    void SetColWidths(int KeyWidth, int ValueWidth);
    // Which scroll bars show when the rows do not fit (both at first).
    void SetScrollBars(TScrollStyle Value);

    // The view over the rows, made on first call.
    QTableView* View();

private:
    QAbstractTableModel* FModel;
    QTableView* FView = nullptr;
    int FKeyWidth = 150;
    TScrollStyle FScrollBars = ssBoth;
};
