// A window with framed edit boxes that the move-and-resize component serves,
// for end-to-end tests and benchmarks under a real X server. It prints the
// bounds of every field when it closes (Escape or the close box); with
// VORLEX_COUNT_PASSES set, it prints the number of passes of every move.

#include "MRControl_32.h"
#include "forms/Form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QShortcut>
#include <cstdio>
#include <vector>

namespace {

// An edit box with a one-pixel frame around its client area.
class TFixtureEdit : public TWinControl {
public:
    TFixtureEdit(TComponent* AOwner, const QString& AName)
        : TWinControl(AOwner, new QLineEdit(AName)) {
        SetName(AName);
        // A right press must reach the component, not open a menu.
        Widget()->setContextMenuPolicy(Qt::NoContextMenu);
    }

protected:
    QPoint ClientOffset() const override { return {1, 1}; }
};

void PrintBounds(const std::vector<TControl*>& Fields) {
    for (const TControl* Field : Fields)
        std::printf("bounds %s %d %d %d %d\n", qPrintable(Field->Name()), Field->Left(),
                    Field->Top(), Field->Width(), Field->Height());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    TForm Form(nullptr);
    Form.SetCaption(QStringLiteral("mr_fixture"));
    Form.Widget()->setGeometry(0, 0, 480, 320);

    auto* MR = new TMRControl(&Form);
    std::vector<TControl*> Fields;
    const char* Names[] = {"edit_move", "edit_resize", "edit_border", "edit_right"};
    for (int I = 0; I < 4; ++I) {
        auto* Field = new TFixtureEdit(&Form, QLatin1String(Names[I]));
        Field->SetParent(&Form);
        Field->SetBounds(20, 20 + 60 * I, 100, 22);
        Field->OnMouseDown = [MR](TObject* Sender, TMouseButton, TShiftState, int, int) {
            MR->MoveAndResizeControl(qobject_cast<TControl*>(Sender));
        };
        Field->OnMouseMove = [MR](TObject* Sender, TShiftState, int, int) {
            MR->ShowResizingZone(qobject_cast<TControl*>(Sender));
        };
        Fields.push_back(Field);
    }

    int Passes = 0;
    QElapsedTimer Clock;
    if (qEnvironmentVariableIsSet("VORLEX_COUNT_PASSES")) {
        MR->OnBeforeMoveCtrl = [&](TControl*, QPoint) {
            Passes = 0;
            Clock.start();
        };
        MR->OnMoveCtrl = [&](TControl*, QPoint) { ++Passes; };
        MR->OnAfterMoveCtrl = [&](TControl* Ctrl, QPoint) {
            std::printf("passes %s %d %lld\n", qPrintable(Ctrl->Name()), Passes, Clock.elapsed());
            std::fflush(stdout);
        };
    }

    // Quitting closes the window once more: the bounds are printed once.
    bool Closed = false;
    Form.OnClose = [&](TObject*, TCloseAction&) {
        if (!Closed)
            PrintBounds(Fields);
        Closed = true;
        QCoreApplication::quit();
    };
    auto* Quit = new QShortcut(QKeySequence(Qt::Key_Escape), Form.Widget());
    Quit->setContext(Qt::ApplicationShortcut);
    QObject::connect(Quit, &QShortcut::activated, [&Form] { Form.Close(); });

    Form.Show();
    return QApplication::exec();
}
