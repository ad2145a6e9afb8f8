/*
 * Builds a window with an 816-wide client area holding a scroll box, a picture and edit fields at
 * given positions. It checks the box's scroll range, how setting the position moves every child
 * and the picture, and how range and position follow moved, removed or resized content. Further
 * tests cover when the scroll bar shows, scrolling a focused field into view depending on how
 * focus arrived, and wheel scrolling. As the rows show, the range is the lowest child bottom or
 * the visible height, whichever is larger, and the position stays between 0 and range minus
 * visible height.
 */
#include "forms/Form.h"
#include "widgets/Edit.h"
#include "widgets/Image.h"
#include "widgets/ScrollBox.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

// The scroll box scrolls by moving its children; the picture covers the
// whole scrollable area.
class TestScrollBox : public QObject {
    Q_OBJECT

    struct TField {
        // Design position and size of one field, in the box's unscrolled coordinates.
        int Left, Top, Width, Height;
    };

    // Form is declared first so that it exists before the box, picture and fields, which are all
    // created with it as owner.
    struct TWindow {
        TForm Form{nullptr};
        TScrollBox* Box;
        TImage* Image;
        std::vector<TControl*> Fields;

        explicit TWindow(const std::vector<TField>& Layout, int Visible = 700) {
            Form.SetClientWidth(816);
            Form.SetClientHeight(Visible);
            Box = new TScrollBox(&Form);
            Box->SetParent(&Form);
            Image = new TImage(&Form);
            Image->SetParent(Box);
            for (const TField& Field : Layout) {
                auto* Edit = new TEdit(&Form);
                Edit->SetParent(Box);
                Edit->SetBounds(Field.Left, Field.Top, Field.Width, Field.Height);
                Fields.push_back(Edit);
            }
        }
    };

    // The thirteen fields of the main window, as its resource places them.
    static std::vector<TField> DesignLayout() {
        // The lowest bottoms are 1002 + 22 and 946 + 78, both 1024, which gives the design range.
        return {{162, 437, 303, 22}, {226, 460, 415, 22}, {235, 486, 158, 22}, {122, 508, 175, 22},
                {21, 582, 157, 22},  {21, 643, 157, 22},  {184, 582, 209, 83}, {162, 789, 255, 22},
                {242, 824, 399, 22}, {242, 852, 151, 22}, {130, 868, 106, 22}, {34, 1002, 120, 22},
                {184, 946, 209, 78}};
    }

private slots:
    void range_data() {
        QTest::addColumn<int>("Visible");
        QTest::addColumn<int>("MovedTop");
        QTest::addColumn<int>("Range");
        QTest::newRow("design layout") << 700 << -1 << 1024;
        // Moving the first field to 1200 makes its bottom, 1222, the new range.
        QTest::newRow("field moved lower") << 700 << 1200 << 1222;
        // With 1081 visible, more than the fields' 1024, the range is the visible height.
        QTest::newRow("window taller than the fields") << 1081 << -1 << 1081;
        QTest::newRow("field moved higher") << 700 << 10 << 1024;
    }

    void range() {
        QFETCH(int, Visible);
        QFETCH(int, MovedTop);
        QFETCH(int, Range);
        TWindow Window(DesignLayout(), Visible);
        if (MovedTop >= 0)
            Window.Fields[0]->SetTop(MovedTop);
        // Realign lays the box over the form's client area before its size and range are read.
        Window.Box->Realign();
        QCOMPARE(Window.Box->Height(), Visible);
        QCOMPARE(Window.Box->Width(), 816);
        QCOMPARE(Window.Box->ScrollRange(), Range);
        // The picture covers the scrollable area, whatever its own size.
        QCOMPARE(Window.Image->Top(), 0);
        QCOMPARE(Window.Image->Height(), Range);
        QCOMPARE(Window.Image->Width(), Window.Box->ClientWidget()->width());
    }

    void scrollingMovesChildren_data() {
        QTest::addColumn<int>("Position");
        QTest::addColumn<int>("Expected");
        QTest::newRow("down by 100") << 100 << 100;
        QTest::newRow("to the end") << 324 << 324;
        // The end is range minus visible height, 1024 - 700 = 324; positions beyond it, or below
        // 0, are clamped.
        QTest::newRow("past the end") << 900 << 324;
        QTest::newRow("before the start") << -50 << 0;
    }

    void scrollingMovesChildren() {
        QFETCH(int, Position);
        QFETCH(int, Expected);
        TWindow Window(DesignLayout());
        Window.Box->SetScrollPosition(Position);
        QCOMPARE(Window.Box->ScrollPosition(), Expected);
        // Each child's Top reports its scrolled place: its design top minus the position.
        QCOMPARE(Window.Fields[0]->Top(), 437 - Expected);
        QCOMPARE(Window.Fields[12]->Top(), 946 - Expected);
        QCOMPARE(Window.Image->Top(), -Expected);
        QCOMPARE(Window.Image->Height(), 1024);
        // The range is measured unscrolled.
        QCOMPARE(Window.Box->ScrollRange(), 1024);
    }

    void shrinkingRangePullsBack() {
        TWindow Window(DesignLayout());
        Window.Form.Show();
        Window.Box->SetScrollPosition(300);
        // Lowest fields move up: the range shrinks to 900 and the box can
        // scroll at most 200.
        Window.Fields[11]->SetTop(800 - 300);
        Window.Fields[12]->SetTop(822 - 300);
        QCOMPARE(Window.Box->ScrollRange(), 900);
        QCOMPARE(Window.Box->ScrollPosition(), 200);
        QCOMPARE(Window.Fields[0]->Top(), 437 - 200);
        QCOMPARE(Window.Image->Top(), -200);
    }

    void removedChildShrinksRange() {
        TWindow Window(DesignLayout());
        Window.Form.Show();
        // The Fields vector keeps the deleted pointers, and they are not touched again.
        delete Window.Fields[11];
        delete Window.Fields[12];
        // Edit_CODE2 is now the lowest: 868 + 22.
        QCOMPARE(Window.Box->ScrollRange(), 890);
        QCOMPARE(Window.Image->Height(), 890);
    }

    void barOnlyWhenNeeded_data() {
        QTest::addColumn<int>("Visible");
        QTest::addColumn<bool>("Bar");
        QTest::newRow("700 high") << 700 << true;
        // 1111 is taller than the 1024 range, so no bar appears; at 700 the bar shows and narrows
        // the viewport below 816.
        QTest::newRow("1111 high") << 1111 << false;
    }

    void barOnlyWhenNeeded() {
        QFETCH(int, Visible);
        QFETCH(bool, Bar);
        TWindow Window(DesignLayout(), Visible);
        Window.Form.Show();
        auto* ScrollBar = Window.Box->Widget()->findChild<QScrollBar*>();
        QVERIFY(ScrollBar != nullptr);
        QCOMPARE(ScrollBar->isVisible(), Bar);
        QCOMPARE(Window.Box->ClientWidget()->width() < 816, Bar);
    }

    void followsParentSize() {
        TWindow Window(DesignLayout());
        Window.Form.Show();
        // Resizing the form after it is shown must resize the box, and the range and picture
        // follow the new visible height.
        Window.Form.SetClientHeight(1081);
        QCOMPARE(Window.Box->Height(), 1081);
        QCOMPARE(Window.Box->ScrollRange(), 1081);
        QCOMPARE(Window.Image->Height(), 1081);
    }

    void focusScrollsTheFieldInView_data() {
        QTest::addColumn<int>("Start");
        QTest::addColumn<int>("Field");
        QTest::addColumn<QString>("How");
        QTest::addColumn<int>("Position");
        // Fields at 10, 650 and 900, 22 high, and one 800 high at 1000;
        // 700 visible.
        QTest::newRow("tab to a field below") << 0 << 2 << "tab" << 922 - 700;
        // Going up to the field at 650 puts its top on the upper edge.
        QTest::newRow("back-tab to a field above") << 900 << 1 << "backtab" << 650;
        QTest::newRow("program, field above") << 500 << 0 << "program" << 10;
        QTest::newRow("program, field below") << 0 << 2 << "program" << 922 - 700;
        // A field taller than the view is scrolled to its top, 1000, which lies within the end of
        // 1800 - 700.
        QTest::newRow("taller than the view: its top") << 0 << 3 << "program" << 1000;
        // From 100 the view shows 100 to 800, which already holds 650 to 672.
        QTest::newRow("already in view") << 100 << 1 << "program" << 100;
        QTest::newRow("mouse: no scrolling") << 0 << 2 << "mouse" << 0;
    }

    void focusScrollsTheFieldInView() {
        QFETCH(int, Start);
        QFETCH(int, Field);
        QFETCH(QString, How);
        QFETCH(int, Position);
        TWindow Window(
            {{20, 10, 100, 22}, {20, 650, 100, 22}, {20, 900, 100, 22}, {20, 1000, 100, 800}});
        Window.Form.Show();
        QApplication::setActiveWindow(Window.Form.Widget());
        QVERIFY(QTest::qWaitForWindowActive(Window.Form.Widget()));
        Window.Box->SetScrollPosition(Start);
        QCOMPARE(Window.Box->ScrollPosition(), Start);
        QWidget* Target = Window.Fields[Field]->Widget();
        if (How == "tab" || How == "backtab") {
            const bool Back = How == "backtab";
            // The tab starts from the neighbour before the target, or after it for back-tab. In
            // each row that neighbour is already in view, so focusing it must leave the position
            // unchanged.
            QWidget* From = Window.Fields[Back ? Field + 1 : Field - 1]->Widget();
            From->setFocus(Qt::OtherFocusReason);
            QCOMPARE(Window.Box->ScrollPosition(), Start);
            QTest::keyClick(From, Qt::Key_Tab, Back ? Qt::ShiftModifier : Qt::NoModifier);
            QVERIFY(Target->hasFocus());
        } else {
            // The window gave the first field the focus when it became active.
            Window.Fields[Field == 0 ? 1 : 0]->Widget()->setFocus(Qt::MouseFocusReason);
            QCOMPARE(Window.Box->ScrollPosition(), Start);
            Target->setFocus(How == "mouse" ? Qt::MouseFocusReason : Qt::OtherFocusReason);
            QVERIFY(Target->hasFocus());
        }
        QCOMPARE(Window.Box->ScrollPosition(), Position);
        // After scrolling, the target's widget position and the control's Top agree.
        QCOMPARE(Target->y(), Window.Fields[Field]->Top());
        if (How != "mouse") {
            QVERIFY(Target->y() >= 0);
            // The target must lie inside the 700 visible; for a field taller than that, only its
            // part up to 700 has to fit.
            QVERIFY(Target->y() + std::min(Target->height(), 700) <= 700);
        }
    }

    void wheelScrolls() {
        TWindow Window(DesignLayout());
        Window.Form.Show();
        QWidget* Viewport = Window.Box->ClientWidget();
        // A y angle delta of -120 is one wheel notch scrolling down. It is sent to the viewport as
        // a real wheel turn would be.
        QWheelEvent Wheel(QPointF(10, 10), QPointF(Viewport->mapToGlobal(QPoint(10, 10))), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Viewport, &Wheel);
        QVERIFY(Window.Box->ScrollPosition() > 0);
        QCOMPARE(Window.Fields[0]->Top(), 437 - Window.Box->ScrollPosition());
    }
};

QTEST_MAIN(TestScrollBox)
#include "tst_scrollbox.moc"
