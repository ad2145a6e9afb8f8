#pragma once

#include "Control.h"

#include <QStringList>

// A key/value grid: each row is a text "key=value" cut at its first "=".
// Titles "Clé" and "Valeur"; values editable in place, keys not
// selectable; rows neither added nor deleted by the user; one empty row
// when there are none.
class TValueListEditor : public TWinControl {
    Q_OBJECT
public:
    explicit TValueListEditor(TComponent* AOwner);

    QStringList Strings() const;
    void AddString(const QString& Row);
    int RowCount() const;
    QString Keys(int Row) const;
    QString Values(int Row) const;

    void SetColWidths(int KeyWidth, int ValueWidth);
};
