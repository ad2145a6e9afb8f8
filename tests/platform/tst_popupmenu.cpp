/*
 * Tests TPopupMenu through a fixture menu holding a default Print entry bound to an action, a
 * disabled PDF entry, a separator, a View submenu with an auto-check entry, and a Close entry.
 * SetPopupChoiceForTests replaces the interactive menu with a callback that receives the popup and
 * the position and returns the chosen item or null, and cleanup clears it after each test. The
 * QMenu returned by BuildMenu is checked for its text, shortcut, bold default entry, enabled
 * state, separator, submenu and check state, and ItemOf maps each QAction back to its item.
 */
#include "forms/ActionList.h"
#include "forms/MenuItem.h"
#include "forms/PopupMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>
#include <memory>

// Entries of the context menu: what choosing one does, and how the menu
// shows them.
class TestPopupMenu : public QObject {
    Q_OBJECT

    struct TMenu {
        TPopupMenu Popup{nullptr};
        TAction Print{nullptr};
        TMenuItem* PrintItem;
        TMenuItem* Pdf;
        TMenuItem* Line;
        TMenuItem* View;
        TMenuItem* Frames;
        TMenuItem* Close;

        TMenu() {
            Print.Caption = QStringLiteral("Imprimer");
            Print.ShortCut = QKeySequence(Qt::CTRL | Qt::Key_P);
            // The caption is left empty, and the built menu shows the action's caption and
            // shortcut instead, as "Imprimer\tCtrl+P".
            PrintItem = Add(Popup.Items(), QString());
            PrintItem->SetAction(&Print);
            PrintItem->Default = true;
            Pdf = Add(Popup.Items(), QStringLiteral("PDF"));
            Pdf->Enabled = false;
            // The caption "-" makes this entry a separator in the built menu.
            Line = Add(Popup.Items(), QStringLiteral("-"));
            View = Add(Popup.Items(), QStringLiteral("Afficher"));
            // Added under View rather than at the root, so it appears only in View's submenu.
            Frames = Add(View, QStringLiteral("Encadrer les champs"));
            Frames->AutoCheck = true;
            Frames->SetChecked(true);
            Close = Add(Popup.Items(), QStringLiteral("Fermer"));
        }

        TMenuItem* Add(TMenuItem* Parent, const QString& Caption) {
            auto* Item = new TMenuItem(&Popup);
            Item->SetCaption(Caption);
            Parent->Add(Item);
            return Item;
        }
    };

private slots:
    void cleanup() { SetPopupChoiceForTests(nullptr); }

    void choose_data() {
        QTest::addColumn<QString>("Entry");
        QTest::addColumn<int>("Runs");
        QTest::addColumn<bool>("CheckedInHandler");
        QTest::addColumn<bool>("CheckedAfter");
        // Frames starts checked, and AutoCheck clears it before OnClick runs, so the handler
        // already sees false and it stays false.
        QTest::newRow("AutoCheck flips before its handler") << "Frames" << 1 << false << false;
        // A disabled entry that is chosen never runs its handler, so Seen is not compared for this
        // row.
        QTest::newRow("disabled entry does nothing") << "Pdf" << 0 << false << false;
        QTest::newRow("plain entry runs once") << "Close" << 1 << false << false;
        // OnClick and the action's OnExecute share Handler, so a count of 1 shows that only one of
        // them runs.
        QTest::newRow("action entry runs the action") << "PrintItem" << 1 << false << false;
    }

    void choose() {
        QFETCH(QString, Entry);
        QFETCH(int, Runs);
        QFETCH(bool, CheckedInHandler);
        QFETCH(bool, CheckedAfter);
        TMenu Menu;
        TMenuItem* Item = Entry == "Frames"  ? Menu.Frames
                          : Entry == "Pdf"   ? Menu.Pdf
                          : Entry == "Close" ? Menu.Close
                                             : Menu.PrintItem;
        int Count = 0;
        bool Seen = true;
        // Seen records the item's check state at the moment the handler runs, before any later
        // change.
        const TNotifyEvent Handler = [&](TObject*) {
            ++Count;
            Seen = Item->Checked();
        };
        Item->OnClick = Handler;
        Menu.Print.OnExecute = Handler;
        QPoint Asked;
        // Stands in for the on-screen menu: it records the position asked for and returns the
        // entry as if the user had picked it.
        SetPopupChoiceForTests([&](TPopupMenu*, QPoint Point) {
            Asked = Point;
            return Item;
        });
        Menu.Popup.Popup(120, 340);
        QCOMPARE(Asked, QPoint(120, 340));
        QCOMPARE(Count, Runs);
        if (Runs > 0)
            QCOMPARE(Seen, CheckedInHandler);
        QCOMPARE(Item->Checked(), CheckedAfter);
    }

    void builtMenuShowsEntries() {
        TMenu Menu;
        const std::unique_ptr<QMenu> Built(Menu.Popup.BuildMenu());
        const QList<QAction*> Actions = Built->actions();
        // Five top-level entries: Print, PDF, the separator, View and Close, while Frames sits
        // inside the submenu.
        QCOMPARE(Actions.size(), 5);
        QCOMPARE(Actions[0]->text(), QStringLiteral("Imprimer\tCtrl+P"));
        QVERIFY(Actions[0]->font().bold());
        QVERIFY(Actions[0]->isEnabled());
        QCOMPARE(TPopupMenu::ItemOf(Actions[0]), Menu.PrintItem);
        QVERIFY(!Actions[1]->isEnabled());
        QVERIFY(!Actions[1]->font().bold());
        QVERIFY(Actions[2]->isSeparator());
        QMenu* Sub = Actions[3]->menu();
        QVERIFY(Sub != nullptr);
        QCOMPARE(Sub->actions().size(), 1);
        QAction* Frames = Sub->actions().first();
        QVERIFY(Frames->isCheckable());
        QVERIFY(Frames->isChecked());
        // The Qt action's own toggle leaves the entry alone.
        Frames->trigger();
        QVERIFY(Menu.Frames->Checked());
        QCOMPARE(TPopupMenu::ItemOf(Frames), Menu.Frames);
    }

    void hiddenEntryIsLeftOut() {
        TMenu Menu;
        Menu.Close->Visible = false;
        const std::unique_ptr<QMenu> Built(Menu.Popup.BuildMenu());
        // With Close hidden, four of the five top-level entries remain.
        QCOMPARE(Built->actions().size(), 4);
    }

    void rightClickOpensAtPointer() {
        TMenu Menu;
        QWidget Widget;
        Widget.setGeometry(200, 100, 300, 200);
        // AttachTo makes a context-menu event on Widget open this popup.
        Menu.Popup.AttachTo(&Widget);
        QPoint Asked;
        SetPopupChoiceForTests([&](TPopupMenu* Popup, QPoint Point) {
            if (Popup == &Menu.Popup)
                Asked = Point;
            // Returning null chooses no entry.
            return nullptr;
        });
        // Local 10,20 and global 210,120, and the popup must be asked to open at the global
        // position.
        QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(10, 20), QPoint(210, 120));
        QCoreApplication::sendEvent(&Widget, &Event);
        QCOMPARE(Asked, QPoint(210, 120));
    }
};

QTEST_MAIN(TestPopupMenu)
#include "tst_popupmenu.moc"
