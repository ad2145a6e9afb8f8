/*
 * Tests a two-column grid holding key=value rows. Rows are split at their first '=', shown through
 * a table view's model and read back as strings. Each test gets a new 334 by 297 grid from init,
 * deleted in cleanup, so no rows carry over. The tests cover the blank row of an empty grid,
 * titles and widths set before the view exists, which cells can be edited, how an edit rewrites
 * its row, and adding ten thousand rows at once.
 */
#include "widgets/ValueListEditor.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

class TstValueListEditor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsSplitAtFirstEqualSign_data();
    void rowsSplitAtFirstEqualSign();
    void emptyGridShowsOneBlankRow();
    void titlesAndColumns();
    void onlyValuesAreEditable();
    void editedValueKeepsItsKey();
    void manyRowsAtOnce();

private:
    // The table view inside the grid; every model check goes through it.
    QTableView* View() const { return FGrid->View(); }
    TValueListEditor* FGrid = nullptr;
};

void TstValueListEditor::init() {
    FGrid = new TValueListEditor(nullptr);
    FGrid->Widget()->resize(334, 297);
}

void TstValueListEditor::cleanup() {
    delete FGrid;
    FGrid = nullptr;
}

void TstValueListEditor::rowsSplitAtFirstEqualSign_data() {
    QTest::addColumn<QString>("Row");
    QTest::addColumn<QString>("Key");
    QTest::addColumn<QString>("Value");

    QTest::newRow("plain") << "0=abc"
                           << "0"
                           << "abc";
    QTest::newRow("value holds =") << "0=x=y"
                                   << "0"
                                   << "x=y";
    QTest::newRow("empty value") << "3="
                                 << "3"
                                 << "";
    QTest::newRow("spaces and tab kept") << "1= b\t "
                                         << "1"
                                         << " b\t ";
    QTest::newRow("non-Latin") << "2=Жан 日本"
                               << "2"
                               << "Жан 日本";
    // With no '=', the whole row is the key and the value is empty, yet Strings still gives the
    // row back exactly as added.
    QTest::newRow("no =") << "alone"
                          << "alone"
                          << "";
}

void TstValueListEditor::rowsSplitAtFirstEqualSign() {
    QFETCH(QString, Row);
    QFETCH(QString, Key);
    QFETCH(QString, Value);
    FGrid->AddString(Row);
    QCOMPARE(FGrid->Keys(0), Key);
    QCOMPARE(FGrid->Values(0), Value);
    const QAbstractItemModel* Model = View()->model();
    QCOMPARE(Model->data(Model->index(0, 0)).toString(), Key);
    QCOMPARE(Model->data(Model->index(0, 1)).toString(), Value);
    QCOMPARE(FGrid->Strings(), QStringList{Row});
}

void TstValueListEditor::emptyGridShowsOneBlankRow() {
    const QAbstractItemModel* Model = View()->model();
    // An empty grid still shows one row whose value cell cannot be edited, while Strings stays
    // empty. The first rows added replace that row, giving two rows, not three.
    QCOMPARE(FGrid->RowCount(), 1);
    QCOMPARE(Model->rowCount(), 1);
    QCOMPARE(Model->data(Model->index(0, 1)).toString(), QString());
    QVERIFY(!(Model->flags(Model->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(FGrid->Strings().isEmpty());

    FGrid->AddString("0=a");
    FGrid->AddString("1=b");
    QCOMPARE(Model->rowCount(), 2);
    QCOMPARE(FGrid->RowCount(), 2);
    QCOMPARE(FGrid->Strings(), (QStringList{"0=a", "1=b"}));
}

void TstValueListEditor::titlesAndColumns() {
    // Set while the grid is hidden and has no view yet.
    FGrid->SetScrollBars(ssVertical);
    // The second width is not kept as given: the value column fills the viewport beside the first
    // column, as checked below.
    FGrid->SetColWidths(120, 178);
    FGrid->Widget()->show();
    QVERIFY(QTest::qWaitForWindowExposed(FGrid->Widget()));

    const QAbstractItemModel* Model = View()->model();
    QCOMPARE(Model->columnCount(), 2);
    QCOMPARE(Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Clé"));
    QCOMPARE(Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Valeur"));
    // Shown with the grid, filling it, with its titles and no row numbers.
    QVERIFY(View()->isVisible());
    QCOMPARE(View()->geometry(), FGrid->Widget()->rect());
    QVERIFY(View()->horizontalHeader()->isVisible());
    QVERIFY(View()->horizontalHeader()->height() > 0);
    QVERIFY(View()->verticalHeader()->isHidden());
    // ssVertical turns the horizontal bar off and leaves the vertical one as needed.
    QCOMPARE(View()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(View()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(View()->columnWidth(0), 120);
    // The value column fills the rest of the grid.
    QCOMPARE(View()->columnWidth(1), View()->viewport()->width() - 120);

    // Changed again once the view is shown, both settings take effect on the live view.
    FGrid->SetScrollBars(ssBoth);
    FGrid->SetColWidths(150, 178);
    QCOMPARE(View()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(View()->columnWidth(0), 150);
}

void TstValueListEditor::onlyValuesAreEditable() {
    FGrid->AddStrings({"0=a", "1=b"});
    const QAbstractItemModel* Model = View()->model();
    for (int Row = 0; Row < 2; ++Row) {
        const Qt::ItemFlags Key = Model->flags(Model->index(Row, 0));
        const Qt::ItemFlags Value = Model->flags(Model->index(Row, 1));
        // Key cells can be neither selected nor edited.
        QVERIFY(!(Key & Qt::ItemIsSelectable));
        QVERIFY(!(Key & Qt::ItemIsEditable));
        QVERIFY(Value & Qt::ItemIsSelectable);
        QVERIFY(Value & Qt::ItemIsEditable);
    }
}

void TstValueListEditor::editedValueKeepsItsKey() {
    FGrid->AddStrings({"0=a", "1=x=y"});
    QAbstractItemModel* Model = View()->model();
    // The new value may itself hold '=', and it replaces only the value part of row 1.
    QVERIFY(Model->setData(Model->index(1, 1), "z=w"));
    // Writing to a key cell is refused and leaves row 0 as it was.
    QVERIFY(!Model->setData(Model->index(0, 0), "9"));
    QCOMPARE(FGrid->Strings(), (QStringList{"0=a", "1=z=w"}));
}

void TstValueListEditor::manyRowsAtOnce() {
    QStringList Rows;
    for (int I = 0; I < 10000; ++I)
        Rows << QStringLiteral("%1=v%1").arg(I);
    FGrid->Widget()->show();
    // A batch of ten thousand rows while the grid is shown, then one single row after them.
    // Indexes 9999 and 10000 check both ends.
    FGrid->AddStrings(Rows);
    FGrid->AddString("10000=last");
    QCOMPARE(FGrid->RowCount(), 10001);
    QCOMPARE(FGrid->Values(9999), QStringLiteral("v9999"));
    QCOMPARE(FGrid->Keys(10000), QStringLiteral("10000"));
}

QTEST_MAIN(TstValueListEditor)
#include "tst_valuelisteditor.moc"
