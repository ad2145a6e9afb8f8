#include "widgets/ClientImage.h"

#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include <memory>
#include <vector>

namespace {

// Takes the caret and the selection out of one edit for as long as it
// lives. Signals stay blocked meanwhile: nothing changes for the program.
class TPlainLook {
public:
    TPlainLook() = default;
    TPlainLook(const TPlainLook&) = delete;
    TPlainLook& operator=(const TPlainLook&) = delete;
    virtual ~TPlainLook() = default;
};

class TPlainLineEdit : public TPlainLook {
public:
    explicit TPlainLineEdit(QLineEdit* Edit)
        : FEdit(Edit), FBlocker(Edit), FPosition(Edit->cursorPosition()),
          FSelStart(Edit->selectionStart()), FSelLength(Edit->selectionLength()),
          FCustomCursor(Edit->testAttribute(Qt::WA_SetCursor)), FCursor(Edit->cursor()),
          FReadOnly(Edit->isReadOnly()) {
        if (FSelLength > 0)
            FEdit->deselect();
        // A read-only line edit draws no caret.
        FEdit->setReadOnly(true);
    }

    ~TPlainLineEdit() override {
        FEdit->setReadOnly(FReadOnly);
        // Leaving read-only sets the text cursor shape of its own.
        if (FCustomCursor)
            FEdit->setCursor(FCursor);
        else
            FEdit->unsetCursor();
        // The caret goes back to the end of the selection it was at.
        if (FSelLength == 0)
            FEdit->setCursorPosition(FPosition);
        else if (FPosition == FSelStart)
            FEdit->setSelection(FSelStart + FSelLength, -FSelLength);
        else
            FEdit->setSelection(FSelStart, FSelLength);
    }

private:
    QLineEdit* FEdit;
    QSignalBlocker FBlocker;
    int FPosition;
    int FSelStart;
    int FSelLength;
    bool FCustomCursor;
    QCursor FCursor;
    bool FReadOnly;
};

class TPlainMemo : public TPlainLook {
public:
    explicit TPlainMemo(QPlainTextEdit* Memo)
        : FMemo(Memo), FBlocker(Memo), FCursor(Memo->textCursor()),
          FCaretWidth(Memo->cursorWidth()), FScroll(Scroll()) {
        QTextCursor Plain = FCursor;
        Plain.clearSelection();
        FMemo->setTextCursor(Plain);
        FMemo->setCursorWidth(0);
        SetScroll(FScroll);
    }

    ~TPlainMemo() override {
        FMemo->setCursorWidth(FCaretWidth);
        FMemo->setTextCursor(FCursor);
        SetScroll(FScroll);
    }

private:
    // Setting the text cursor scrolls it into view; the memo keeps its own
    // scroll position.
    QPoint Scroll() const {
        return {FMemo->horizontalScrollBar()->value(), FMemo->verticalScrollBar()->value()};
    }
    void SetScroll(const QPoint& Value) {
        FMemo->horizontalScrollBar()->setValue(Value.x());
        FMemo->verticalScrollBar()->setValue(Value.y());
    }

    QPlainTextEdit* FMemo;
    QSignalBlocker FBlocker;
    QTextCursor FCursor;
    int FCaretWidth;
    QPoint FScroll;
};

} // namespace

QPixmap ClientImage(QWidget* Client) {
    std::vector<std::unique_ptr<TPlainLook>> Plain;
    for (QLineEdit* Edit : Client->findChildren<QLineEdit*>())
        Plain.push_back(std::make_unique<TPlainLineEdit>(Edit));
    for (QPlainTextEdit* Memo : Client->findChildren<QPlainTextEdit*>())
        Plain.push_back(std::make_unique<TPlainMemo>(Memo));

    QPixmap Image(Client->size());
    Image.fill(Client->palette().color(Client->backgroundRole()));
    QPainter Painter(&Image);
    Painter.drawPixmap(QRect(QPoint(0, 0), Client->size()), Client->grab());
    return Image;
}
