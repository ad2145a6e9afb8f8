/*
 * Checks TResizeCursors' indexed setter, which writes exactly one of its four cursors and ignores
 * indices outside 0 to 3. It also checks how TMRControl holds its cursor set: SetResizeCursors
 * keeps the very object passed in and ignores a null one. Deleting the owner destroys the
 * component.
 */
#include "MRControl_32.h"

#include <QPointer>
#include <QTest>

// The resize cursors a field frame holds, and who frees the frame.
class TstMRControlProps : public QObject {
    Q_OBJECT
private slots:
    void oneCursorAtATime_data();
    void oneCursorAtATime();
    void resizeCursorsReplaced();
    void ownerFreesComponent();
};

void TstMRControlProps::oneCursorAtATime_data() {
    QTest::addColumn<int>("Index");
    QTest::addColumn<QList<int>>("Expected");

    QTest::newRow("0 SizeNESW") << 0 << QList<int>{5, -8, -7, -9};
    QTest::newRow("1 SizeNWSE") << 1 << QList<int>{-6, 5, -7, -9};
    QTest::newRow("2 SizeNS") << 2 << QList<int>{-6, -8, 5, -9};
    QTest::newRow("3 SizeWE") << 3 << QList<int>{-6, -8, -7, 5};
    QTest::newRow("4 out of range") << 4 << QList<int>{-6, -8, -7, -9};
    QTest::newRow("-1 out of range") << -1 << QList<int>{-6, -8, -7, -9};
}

void TstMRControlProps::oneCursorAtATime() {
    QFETCH(int, Index);
    QFETCH(QList<int>, Expected);

    TResizeCursors Cursors;
    // Writes 5 through the index; Expected lists the four getters in index order, and 4 and -1
    // leave every default as it was.
    Cursors.SetSizeCursor(Index, 5);

    const QList<int> Actual{Cursors.SizeNESW(), Cursors.SizeNWSE(), Cursors.SizeNS(),
                            Cursors.SizeWE()};
    QCOMPARE(Actual, Expected);
}

void TstMRControlProps::resizeCursorsReplaced() {
    TComponent Owner(nullptr);
    auto* MR = new TMRControl(&Owner);
    auto Given = std::make_unique<TResizeCursors>();
    Given->SetSizeWE(crCross);
    TResizeCursors* Held = Given.get();

    MR->SetResizeCursors(std::move(Given));
    // The component holds the given object itself, so the pointer matches.
    QCOMPARE(MR->ResizeCursors(), Held);
    QCOMPARE(MR->ResizeCursors()->SizeWE(), crCross);

    // A null set keeps the held one instead of clearing it.
    MR->SetResizeCursors(nullptr);
    QCOMPARE(MR->ResizeCursors(), Held);
}

void TstMRControlProps::ownerFreesComponent() {
    auto* Owner = new TComponent(nullptr);
    QPointer<TMRControl> MR = new TMRControl(Owner);
    QCOMPARE(Owner->ComponentCount(), 1);
    QCOMPARE(Owner->Components(0), MR.data());

    delete Owner;

    // The QPointer goes null once the TMRControl is destroyed along with its owner.
    QVERIFY(MR.isNull());
}

QTEST_APPLESS_MAIN(TstMRControlProps)
#include "tst_mrcontrol_props.moc"
