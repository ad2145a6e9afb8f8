#pragma once

#include "MRControl_32.h"
#include "ScriptedInput.h"
#include "forms/Form.h"

#include <QStringList>
#include <QWidget>

// A control whose client area lies inside a frame of Frame pixels; it notes
// every change of its bounds, one property at a time.
class TFramedControl : public TWinControl {
public:
    TFramedControl(TComponent* AOwner, int AFrame)
        : TWinControl(AOwner, new QWidget), FFrame(AFrame) {}

    void SetLeft(int Value) override {
        Note("L", Value);
        TWinControl::SetLeft(Value);
    }
    void SetTop(int Value) override {
        Note("T", Value);
        TWinControl::SetTop(Value);
    }
    void SetWidth(int Value) override {
        Note("W", Value);
        TWinControl::SetWidth(Value);
    }
    void SetHeight(int Value) override {
        Note("H", Value);
        TWinControl::SetHeight(Value);
    }

    QStringList Changes;

protected:
    QPoint ClientOffset() const override { return {FFrame, FFrame}; }

private:
    void Note(const char* Property, int Value) {
        Changes << QStringLiteral("%1=%2").arg(QLatin1String(Property)).arg(Value);
    }

    int FFrame;
};

// A window with one control on it, the component at its defaults, and a
// scripted input in force.
struct TFieldBench {
    explicit TFieldBench(QRect Bounds, int Frame = 0)
        : Form(nullptr), Field(new TFramedControl(&Form, Frame)), MR(new TMRControl(&Form)),
          Using(Script) {
        Form.Widget()->setGeometry(200, 100, 400, 300);
        Field->SetName(QStringLiteral("edit_test"));
        Field->SetParent(&Form);
        Field->SetBounds(Bounds.x(), Bounds.y(), Bounds.width(), Bounds.height());
        Field->Changes.clear();
    }

    QRect Bounds() const { return {Field->Left(), Field->Top(), Field->Width(), Field->Height()}; }
    // Screen point at (DX, DY) from the control's client origin.
    QPoint At(int DX, int DY) const { return Field->ClientOrigin() + QPoint(DX, DY); }

    TForm Form;
    TFramedControl* Field;
    TMRControl* MR;
    TScriptedInput Script;
    TInputOverride Using;
};
