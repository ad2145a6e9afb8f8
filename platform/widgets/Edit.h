#pragma once

#include "widgets/Control.h"
#include "widgets/Font.h"

#include <QStringList>

enum TBorderStyle { bsNone, bsSingle };

// Common ground of the single-line edit box and the memo: text, frame, font
// and selection.
class TCustomEdit : public TWinControl {
    Q_OBJECT
public:
    TCustomEdit(TComponent* AOwner, QWidget* AWidget);

    virtual QString Text() const = 0;
    virtual void SetText(const QString& Value) = 0;

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);

    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }

    virtual int SelLength() const = 0;
    // Shrinks or grows the selection from its start; 0 leaves the caret at
    // the start and scrolls it into view.
    virtual void SetSelLength(int Value) = 0;

protected:
    QPoint ClientOffset() const override;
    // Applies frame and font to the widget; edit boxes also adjust their
    // height here.
    virtual void UpdateLook();

private:
    TBorderStyle FBorderStyle = bsSingle;
    TFont FFont;
};

// A single-line edit box. With a frame its height follows its font (the
// character height + 6); without one it keeps its height.
class TEdit : public TCustomEdit {
    Q_OBJECT
public:
    explicit TEdit(TComponent* AOwner);

    QString Text() const override;
    void SetText(const QString& Value) override;
    int SelLength() const override;
    void SetSelLength(int Value) override;

    // Whole text selected when the box takes the focus from the keyboard.
    bool AutoSelect = true;

protected:
    void UpdateLook() override;
};

// A multi-line memo: word wrap, Enter for a new line, no scroll bars.
class TMemo : public TCustomEdit {
    Q_OBJECT
public:
    explicit TMemo(TComponent* AOwner);

    QString Text() const override;
    void SetText(const QString& Value) override;
    int SelLength() const override;
    void SetSelLength(int Value) override;

    QStringList Lines() const;
    void SetLines(const QStringList& Value);
    void ClearLines();
    void AddLine(const QString& Line);

protected:
    void UpdateLook() override;
};
