/*
 * Tests TEdit, TMemo and TFont against the Qt widgets behind them. The cases cover auto-size
 * height after font and frame changes, override cursors, converting between point size and font
 * height, client origin with a frame inset, AutoSelect on focus, shrinking a selection, memo
 * lines, and tab order built from TabOrder values. initTestCase loads Wine's Tahoma file and skips
 * every case when it is missing, because the expected pixel heights depend on that font. No widget
 * is ever shown; focus is faked with sent events.
 */
#include "forms/Form.h"
#include "widgets/Edit.h"
#include "widgets/FontFaces.h"
#include "widgets/TabOrder.h"

#include <QFile>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

// Frame, auto-size height, selection and tab order of edit boxes and memos.
class TestEdit : public QObject {
    Q_OBJECT

    enum TStep { FontTo10, FontTo8, FontSame, FrameOn, FrameOff };

    // The widget that Tab moves to from Widget.
    static QWidget* NextTabStop(QWidget* Widget) {
        // Follows Qt's focus chain, skipping widgets without Qt::TabFocus. It returns Widget
        // itself when no other widget takes tab focus.
        QWidget* Next = Widget->nextInFocusChain();
        while (Next != Widget && !(Next->focusPolicy() & Qt::TabFocus))
            Next = Next->nextInFocusChain();
        return Next;
    }

private slots:
    void initTestCase() {
        const QString Tahoma = WineTahomaFile();
        // Skipping in initTestCase skips every test function of the class.
        if (!QFile::exists(Tahoma) || QFontDatabase::addApplicationFont(Tahoma) < 0)
            QSKIP("Tahoma (fonts-wine) is not installed");
    }

    void autoSize_data() {
        QTest::addColumn<bool>("Memo");
        QTest::addColumn<bool>("Framed");
        QTest::addColumn<int>("Step");
        QTest::addColumn<int>("Expected");
        // A framed edit re-sizes itself on a font change: 22 pixels at 10 pt, 19 at 8 pt.
        QTest::newRow("framed edit, font 10 pt") << false << true << int(FontTo10) << 22;
        QTest::newRow("framed edit, font 8 pt") << false << true << int(FontTo8) << 19;
        // Setting the size and name it already has changes nothing, so the height stays at 40.
        QTest::newRow("framed edit, same font") << false << true << int(FontSame) << 40;
        // A bare edit keeps its height on a font change. Turning the frame on makes it auto-size,
        // turning it off does not.
        QTest::newRow("bare edit, font change") << false << false << int(FontTo8) << 40;
        QTest::newRow("bare edit, frame on") << false << false << int(FrameOn) << 22;
        QTest::newRow("framed edit, frame off") << false << true << int(FrameOff) << 40;
        // Memos never auto-size, whether the font or the frame changes.
        QTest::newRow("framed memo, font change") << true << true << int(FontTo8) << 40;
        QTest::newRow("bare memo, frame on") << true << false << int(FrameOn) << 40;
    }

    // The height that the box has just before the step is 40, whatever the
    // font gives, so that only the step can set it.
    void autoSize() {
        QFETCH(bool, Memo);
        QFETCH(bool, Framed);
        QFETCH(int, Step);
        QFETCH(int, Expected);
        std::unique_ptr<TCustomEdit> Edit;
        if (Memo)
            Edit = std::make_unique<TMemo>(nullptr);
        else
            Edit = std::make_unique<TEdit>(nullptr);
        Edit->Font().SetSize(10);
        Edit->SetBorderStyle(Framed ? bsSingle : bsNone);
        Edit->SetHeight(40);
        switch (Step) {
        case FontTo10:
            // The font is already 10 pt here, and setting 10 again would do nothing, as the
            // FontSame row shows. Passing through 9 pt and resetting to 40 makes the final
            // SetSize(10) a real change.
            Edit->Font().SetSize(9);
            Edit->SetHeight(40);
            Edit->Font().SetSize(10);
            break;
        case FontTo8:
            Edit->Font().SetSize(8);
            break;
        case FontSame:
            Edit->Font().SetSize(10);
            Edit->Font().SetName(QStringLiteral("Tahoma"));
            break;
        case FrameOn:
            Edit->SetBorderStyle(bsSingle);
            break;
        case FrameOff:
            Edit->SetBorderStyle(bsNone);
            break;
        }
        QCOMPARE(Edit->Height(), Expected);
        // The Qt widget's font must follow the TFont size after every step.
        QCOMPARE(Edit->Widget()->font().pointSize(), Edit->Font().Size());
    }

    void cursorOverride_data() {
        QTest::addColumn<bool>("Memo");
        QTest::newRow("edit") << false;
        QTest::newRow("memo") << true;
    }

    // A resize cursor shows over the text, and no override gives the text
    // cursor back rather than the parent's arrow.
    void cursorOverride() {
        QFETCH(bool, Memo);
        TForm Form(nullptr);
        std::unique_ptr<TCustomEdit> Edit;
        if (Memo)
            Edit = std::make_unique<TMemo>(nullptr);
        else
            Edit = std::make_unique<TEdit>(nullptr);
        Edit->SetParent(&Form);
        QWidget* UnderPointer =
            Memo ? static_cast<QPlainTextEdit*>(Edit->Widget())->viewport() : Edit->Widget();
        QCOMPARE(UnderPointer->cursor().shape(), Qt::IBeamCursor);
        Edit->SetCursor(-9);
        QCOMPARE(UnderPointer->cursor().shape(), Qt::SizeHorCursor);
        Edit->SetCursor(-7);
        QCOMPARE(UnderPointer->cursor().shape(), Qt::SizeVerCursor);
        Edit->SetCursor(crDefault);
        QCOMPARE(UnderPointer->cursor().shape(), Qt::IBeamCursor);
    }

    void fontHeight_data() {
        QTest::addColumn<int>("Size");
        QTest::addColumn<int>("Height");
        // Font.Height is negative, and SetHeight with that value must give back the same point
        // size in the other direction.
        QTest::newRow("10 pt") << 10 << -13;
        QTest::newRow("8 pt") << 8 << -11;
        QTest::newRow("12 pt") << 12 << -16;
    }

    void fontHeight() {
        QFETCH(int, Size);
        QFETCH(int, Height);
        TFont Font;
        Font.SetSize(Size);
        QCOMPARE(Font.Height(), Height);
        TFont Back;
        Back.SetHeight(Height);
        QCOMPARE(Back.Size(), Size);
    }

    void clientOrigin_data() {
        QTest::addColumn<bool>("Framed");
        QTest::addColumn<QPoint>("Inset");
        QTest::newRow("single frame") << true << QPoint(1, 1);
        QTest::newRow("no frame") << false << QPoint(0, 0);
    }

    void clientOrigin() {
        QFETCH(bool, Framed);
        QFETCH(QPoint, Inset);
        TForm Form(nullptr);
        Form.Widget()->setGeometry(100, 50, 300, 200);
        auto* Edit = new TEdit(&Form);
        Edit->SetParent(&Form);
        Edit->SetBorderStyle(Framed ? bsSingle : bsNone);
        Edit->SetLeft(10);
        Edit->SetTop(20);
        // Expected value: the edit's position mapped to screen through the form's client widget,
        // plus one pixel on each axis when a single frame is drawn.
        QCOMPARE(Edit->ClientOrigin(), Form.ClientWidget()->mapToGlobal(QPoint(10, 20)) + Inset);
    }

    void autoSelect_data() {
        QTest::addColumn<bool>("AutoSelect");
        QTest::addColumn<int>("Reason");
        QTest::addColumn<int>("Selected");
        QTest::newRow("tab selects all") << true << int(Qt::TabFocusReason) << 7;
        QTest::newRow("back tab selects all") << true << int(Qt::BacktabFocusReason) << 7;
        // Focus gained by the mouse leaves the selection empty, even with AutoSelect on.
        QTest::newRow("mouse selects nothing") << true << int(Qt::MouseFocusReason) << 0;
        QTest::newRow("tab without AutoSelect") << false << int(Qt::TabFocusReason) << 0;
    }

    void autoSelect() {
        QFETCH(bool, AutoSelect);
        QFETCH(int, Reason);
        QFETCH(int, Selected);
        TEdit Edit(nullptr);
        Edit.AutoSelect = AutoSelect;
        Edit.SetText(QStringLiteral("Bonjour"));
        // A sent FocusIn event lets the row choose the focus reason without showing the widget.
        QFocusEvent Focus(QEvent::FocusIn, static_cast<Qt::FocusReason>(Reason));
        QCoreApplication::sendEvent(Edit.Widget(), &Focus);
        QCOMPARE(Edit.SelLength(), Selected);
    }

    void collapseSelection_data() {
        QTest::addColumn<bool>("Memo");
        QTest::newRow("edit") << false;
        QTest::newRow("memo") << true;
    }

    void collapseSelection() {
        QFETCH(bool, Memo);
        std::unique_ptr<TCustomEdit> Edit;
        if (Memo)
            Edit = std::make_unique<TMemo>(nullptr);
        else
            Edit = std::make_unique<TEdit>(nullptr);
        Edit->SetText(QStringLiteral("Immatriculation"));
        if (Memo) {
            auto* Text = static_cast<QPlainTextEdit*>(Edit->Widget());
            QTextCursor Cursor = Text->textCursor();
            Cursor.setPosition(3);
            Cursor.setPosition(9, QTextCursor::KeepAnchor);
            Text->setTextCursor(Cursor);
        } else {
            // Selects from 3 to 9, the same span as the memo branch.
            static_cast<QLineEdit*>(Edit->Widget())->setSelection(3, 6);
        }
        QCOMPARE(Edit->SelLength(), 6);
        // Shrinking keeps the start at 3. Length 0 then leaves the caret at the selection's start,
        // which is checked below.
        Edit->SetSelLength(2);
        QCOMPARE(Edit->SelLength(), 2);
        Edit->SetSelLength(0);
        QCOMPARE(Edit->SelLength(), 0);
        const int Caret =
            Memo ? static_cast<QPlainTextEdit*>(Edit->Widget())->textCursor().position()
                 : static_cast<QLineEdit*>(Edit->Widget())->cursorPosition();
        QCOMPARE(Caret, 3);
    }

    void memoLines_data() {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Added");
        QTest::addColumn<QStringList>("Lines");
        // AddLine on an empty memo gives one line, with no empty line before it.
        QTest::newRow("empty memo") << QString() << "Médecin" << QStringList{"Médecin"};
        QTest::newRow("one line") << "Dr A"
                                  << "Paris" << QStringList{"Dr A", "Paris"};
        // A final line break does not count as an extra empty line. The null Added skips AddLine,
        // which an empty string would not.
        QTest::newRow("final break") << "Dr A\n" << QString() << QStringList{"Dr A"};
    }

    void memoLines() {
        QFETCH(QString, Text);
        QFETCH(QString, Added);
        QFETCH(QStringList, Lines);
        TMemo Memo(nullptr);
        Memo.SetText(Text);
        if (!Added.isNull())
            Memo.AddLine(Added);
        QCOMPARE(Memo.Lines(), Lines);
    }

    void tabOrderFollowsTabOrder() {
        TForm Form(nullptr);
        // The edits are created in order 0, 1, 2 but get TabOrder 1, 0, 2, so the tab sequence
        // Edits[1], Edits[0], Edits[2] differs from creation order.
        const int Orders[] = {1, 0, 2};
        TEdit* Edits[3];
        for (int I = 0; I < 3; ++I) {
            Edits[I] = new TEdit(&Form);
            Edits[I]->SetParent(&Form);
            Edits[I]->SetTabOrder(Orders[I]);
        }
        // The TabOrder values reach Qt's focus chain only through this call.
        ApplyTabOrder(&Form);
        QCOMPARE(NextTabStop(Edits[1]->Widget()), Edits[0]->Widget());
        QCOMPARE(NextTabStop(Edits[0]->Widget()), Edits[2]->Widget());
        // Tab from the last stop wraps back to the first.
        QCOMPARE(NextTabStop(Edits[2]->Widget()), Edits[1]->Widget());
    }
};

QTEST_MAIN(TestEdit)
#include "tst_edit.moc"
