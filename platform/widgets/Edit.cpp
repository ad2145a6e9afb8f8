/*
 * Wraps two Qt text widgets behind one edit interface. TCustomEdit owns the border style and the
 * font, and whenever either changes it reapplies them through the virtual UpdateLook; font changes
 * reach it through the font's OnChange. TEdit uses a QLineEdit subclass that paints its own
 * one-pixel frame, and TMemo uses a QPlainTextEdit with Qt's frame. Each accessor casts Widget()
 * to the concrete type its constructor created. Each derived constructor calls UpdateLook itself,
 * because the call made from TCustomEdit's constructor would not reach the override.
 */
#include "widgets/Edit.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

// A line edit drawing a flat one-pixel frame itself, so that the client area
// starts exactly one pixel in, and selecting its text when entered from the
// keyboard.
class TLineEditWidget : public QLineEdit {
public:
    // Written by TEdit::UpdateLook from the border style; paintEvent reads it.
    bool Framed = true;
    // Points at the owning TEdit's AutoSelect, so later changes apply without resyncing. While it
    // is null, keyboard entry deselects.
    const bool* AutoSelect = nullptr;

protected:
    void paintEvent(QPaintEvent* Event) override {
        // The base paints first, so the frame lands on top of the text area.
        QLineEdit::paintEvent(Event);
        if (!Framed)
            return;
        QPainter Painter(this);
        Painter.setPen(palette().color(QPalette::WindowText));
        // With a one-pixel pen, drawRect covers one pixel past the rectangle; shrinking it by one
        // keeps the frame inside the widget.
        Painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

    void focusInEvent(QFocusEvent* Event) override {
        QLineEdit::focusInEvent(Event);
        const Qt::FocusReason Reason = Event->reason();
        // Focus from the mouse or from code keeps whatever selection Qt set.
        if (Reason != Qt::TabFocusReason && Reason != Qt::BacktabFocusReason)
            return;
        if (AutoSelect != nullptr && *AutoSelect)
            selectAll();
        else
            deselect();
    }
};

QPlainTextEdit* NewMemoWidget() {
    auto* Memo = new QPlainTextEdit;
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the memo, as it leaves an edit box.
    Memo->setTabChangesFocus(true);
    Memo->document()->setDocumentMargin(1);
    return Memo;
}

} // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner, QWidget* AWidget) : TWinControl(AOwner, AWidget) {
    // The font is a member, so this captured pointer lives exactly as long as the font.
    FFont.OnChange = [this] { UpdateLook(); };
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    UpdateLook();
}

QPoint TCustomEdit::ClientOffset() const {
    // Matches the one-pixel frame that TEdit draws and the Box frame that TMemo sets.
    return FBorderStyle == bsSingle ? QPoint(1, 1) : QPoint(0, 0);
}

void TCustomEdit::UpdateLook() {
    Widget()->setFont(FFont.ToQFont());
}

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner, new TLineEditWidget) {
    auto* Line = static_cast<TLineEditWidget*>(Widget());
    // Ties the widget to this object's field, which is read on each focus-in.
    Line->AutoSelect = &AutoSelect;
    // Qt's frame is switched off; TLineEditWidget draws its own instead.
    Line->setFrame(false);
    UpdateLook();
}

QString TEdit::Text() const {
    return static_cast<QLineEdit*>(Widget())->text();
}

void TEdit::SetText(const QString& Value) {
    auto* Line = static_cast<QLineEdit*>(Widget());
    Line->setText(Value);
    // The caret goes to position 0, so long text shows its beginning.
    Line->setCursorPosition(0);
}

int TEdit::SelLength() const {
    return static_cast<QLineEdit*>(Widget())->selectionLength();
}

void TEdit::SetSelLength(int Value) {
    auto* Line = static_cast<QLineEdit*>(Widget());
    // Example: with characters 3 to 7 selected, SetSelLength(2) selects 3 to 5, and
    // SetSelLength(0) leaves the caret at 3.
    const int Start = Line->hasSelectedText() ? Line->selectionStart() : Line->cursorPosition();
    if (Value > 0) {
        Line->setSelection(Start, Value);
        return;
    }
    Line->deselect();
    Line->setCursorPosition(Start);
}

void TEdit::UpdateLook() {
    TCustomEdit::UpdateLook();
    auto* Line = static_cast<TLineEditWidget*>(Widget());
    const bool Framed = BorderStyle() == bsSingle;
    Line->Framed = Framed;
    const int Margin = Framed ? 1 : 0;
    // A one-pixel margin keeps the text clear of the painted frame.
    Line->setTextMargins(Margin, Margin, Margin, Margin);
    Line->update();
    if (Framed)
        // A framed box is one line of its font high plus 6 pixels.
        SetHeight(Font().CharHeight() + 6);
}

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner, NewMemoWidget()) {
    UpdateLook();
}

namespace {

QPlainTextEdit* MemoOf(QWidget* Widget) {
    return static_cast<QPlainTextEdit*>(Widget);
}

} // namespace

QString TMemo::Text() const {
    return MemoOf(Widget())->toPlainText();
}

void TMemo::SetText(const QString& Value) {
    MemoOf(Widget())->setPlainText(Value);
}

int TMemo::SelLength() const {
    const QTextCursor Cursor = MemoOf(Widget())->textCursor();
    // Non-negative whichever way the selection was made, since the start is always the lower end.
    return Cursor.selectionEnd() - Cursor.selectionStart();
}

void TMemo::SetSelLength(int Value) {
    QPlainTextEdit* Memo = MemoOf(Widget());
    QTextCursor Cursor = Memo->textCursor();
    const int Start = Cursor.selectionStart();
    Cursor.setPosition(Start);
    if (Value > 0)
        Cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, Value);
    Memo->setTextCursor(Cursor);
    // The memo has no scroll bars, so only this brings the caret into view.
    Memo->ensureCursorVisible();
}

QStringList TMemo::Lines() const {
    const QString Content = Text();
    // An empty memo has no lines rather than one empty line.
    if (Content.isEmpty())
        return {};
    // Example: "a\nb\n" splits into "a", "b", "", and the empty last entry is dropped; "\n" gives
    // one empty line.
    QStringList Result = Content.split(QLatin1Char('\n'));
    // A final line break closes the last line; it opens no new one.
    if (Result.size() > 1 && Result.constLast().isEmpty())
        Result.removeLast();
    return Result;
}

void TMemo::SetLines(const QStringList& Value) {
    SetText(Value.join(QLatin1Char('\n')));
}

void TMemo::ClearLines() {
    MemoOf(Widget())->clear();
}

void TMemo::AddLine(const QString& Line) {
    // An empty memo takes the line as its whole text; otherwise appendPlainText adds it as a new
    // paragraph.
    if (Text().isEmpty())
        SetText(Line);
    else
        MemoOf(Widget())->appendPlainText(Line);
}

void TMemo::UpdateLook() {
    TCustomEdit::UpdateLook();
    QPlainTextEdit* Memo = MemoOf(Widget());
    if (BorderStyle() == bsSingle) {
        // The memo uses Qt's own plain box frame, unlike TEdit, which paints its frame.
        Memo->setFrameStyle(QFrame::Box | QFrame::Plain);
        Memo->setLineWidth(1);
    } else {
        Memo->setFrameStyle(QFrame::NoFrame);
    }
}
