/*
 * Builds a 400×300 caption form with one edit field and attaches a TJvDragDrop to it. It then
 * sends synthetic drag-enter and drop events carrying URLs, either to the form or to the field.
 * The OnDrop handler records its sender, the drop position and the paths. Each row checks whether
 * the enter event was accepted, how many times the handler ran, which local paths arrived and in
 * what order, and the reported position.
 */
#include "forms/CaptionForm.h"
#include "forms/DragDrop.h"
#include "widgets/Edit.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

// Files dropped on the window reach the drop handler once, as local paths.
class TestDragDrop : public QObject {
    Q_OBJECT

private slots:
    void drop_data() {
        QTest::addColumn<QStringList>("Urls");
        QTest::addColumn<bool>("AcceptDrag");
        QTest::addColumn<bool>("OnField");
        QTest::addColumn<QStringList>("Paths");
        // The remote URL sits between two local ones and must be dropped from the list. "%20" must
        // come back as a space, and the extension's case must be kept.
        const QStringList Mixed{"file:///tmp/fond.png", "http://example.org/x.png",
                                "file:///tmp/une%20image.JPG"};
        const QStringList Local{"/tmp/fond.png", "/tmp/une image.JPG"};
        QTest::newRow("local files in order") << Mixed << true << false << Local;
        QTest::newRow("dropped on a field") << Mixed << true << true << Local;
        QTest::newRow("only remote")
            << QStringList{"http://example.org/x.png"} << true << false << QStringList();
        QTest::newRow("drops refused") << Mixed << false << false << QStringList();
    }

    void drop() {
        QFETCH(QStringList, Urls);
        QFETCH(bool, AcceptDrag);
        QFETCH(bool, OnField);
        QFETCH(QStringList, Paths);
        TCaptionForm Form(nullptr);
        Form.SetClientWidth(400);
        Form.SetClientHeight(300);
        auto* Edit = new TEdit(&Form);
        Edit->SetParent(&Form);
        Edit->SetBounds(100, 100, 120, 22);
        TJvDragDrop Drop(&Form);
        Drop.AcceptDrag = AcceptDrag;
        // The drop target must switch on acceptDrops for the form widget, or Qt would not deliver
        // the drag events.
        Drop.SetDropTarget(&Form);
        QVERIFY(Form.Widget()->acceptDrops());
        int Calls = 0;
        QStringList Seen;
        QPoint SeenPos;
        Drop.OnDrop = [&](TObject* Sender, QPoint Pos, const QStringList& Value) {
            QCOMPARE(Sender, &Drop);
            ++Calls;
            Seen = Value;
            SeenPos = Pos;
        };
        QMimeData Data;
        QList<QUrl> List;
        for (const QString& Url : Urls)
            List << QUrl(Url);
        Data.setUrls(List);
        // Sending to the field checks that a drop on a child still reaches the form's drop
        // handler.
        QWidget* Receiver = OnField ? Edit->Widget() : Form.Widget();
        const QPoint At = OnField ? QPoint(5, 5) : QPoint(50, 80);
        QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Receiver, &Enter);
        // The enter event is accepted only when drops are allowed and at least one URL is a local
        // file.
        QCOMPARE(Enter.isAccepted(), !Paths.isEmpty());
        QDropEvent Dropped(QPointF(At), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Receiver, &Dropped);
        QCOMPARE(Calls, Paths.isEmpty() ? 0 : 1);
        QCOMPARE(Seen, Paths);
        if (Calls > 0)
            QCOMPARE(SeenPos, OnField ? QPoint(105, 105) : QPoint(50, 50));
    }
};

QTEST_MAIN(TestDragDrop)
#include "tst_dragdrop.moc"
