#include "forms/FormPlacement.h"

#include "forms/Form.h"
#include "forms/WindowFrame.h"
#include "widgets/Application.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {

// Applies the window's kind and placement as it is about to be shown, and
// closes a tool window on an Escape that no control of it took.
class TShowFilter : public QObject {
public:
    using QObject::QObject;

    bool ToolWindow = false;
    bool CentreOverMainForm = false;
    TForm* Form = nullptr;

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched != Form->Widget())
            return false;
        if (Event->type() == QEvent::Show && !Event->spontaneous())
            Place();
        // The window manager's frame is known only once it has framed the
        // window, after its first showing, and no event of its own tells:
        // centred again with it by the first paint, the first showing lands
        // where every later one does.
        if (CentreOverMainForm && FramingEvent(Event->type()) && Form->Widget()->isVisible())
            KeepCentred();
        // A tool window can be neither minimized nor maximized: a modal one
        // hidden that way would leave its main window blocked.
        const Qt::WindowStates Refused =
            Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
        QWidget* Window = Form->Widget();
        if (ToolWindow && Event->type() == QEvent::WindowStateChange &&
            (Window->windowState() & Refused))
            Window->setWindowState(Window->windowState() & ~Refused);
        if (ToolWindow && Event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(Event)->modifiers() == Qt::NoModifier) {
            RunHandler([this] { Form->Close(); });
            return true;
        }
        return false;
    }

private:
    static bool FramingEvent(QEvent::Type Type) {
        return Type == QEvent::Move || Type == QEvent::Resize || Type == QEvent::Paint ||
               Type == QEvent::WindowActivate;
    }

    void Place() {
        QWidget* Window = Form->Widget();
        if (ToolWindow)
            Window->setFixedSize(Window->size());
        TForm* Main = Application != nullptr ? Application->MainForm() : nullptr;
        if (Main == nullptr || Main == Form)
            return;
        // Transient for the main window: the window manager keeps it above
        // the main window and minimizes and restores the two together.
        if (ToolWindow && Window->windowHandle() != nullptr)
            Window->windowHandle()->setTransientParent(Main->Widget()->windowHandle());
        FCorrections = 0;
        FSettled = false;
        if (CentreOverMainForm)
            Centre();
    }

    static QRect FrameOf(QWidget* Window) {
        return WindowManagerFrame(Window->windowHandle()).value_or(Window->frameGeometry());
    }

    // Qt places by the inside area with the frame margins it read once, which
    // are off when read while the window manager was still framing the
    // window: the frame as it stands is checked, and moved by the window
    // manager until it is where it was meant to be; from then on the user may
    // move it.
    void KeepCentred() {
        if (FSettled)
            return;
        QWidget* Window = Form->Widget();
        const std::optional<QRect> Frame = WindowManagerFrame(Window->windowHandle());
        if (Frame.value_or(Window->frameGeometry()).size() != FCentredSize)
            Centre();
        else if (Frame && Frame->topLeft() == FTarget)
            FSettled = true;
        // A few times at most, should the window manager hold it elsewhere.
        else if (Frame && FCorrections < 3) {
            ++FCorrections;
            MoveFrame(Window->windowHandle(), FTarget);
        } else if (Frame)
            FSettled = true;
    }

    void Centre() {
        QWidget* Window = Form->Widget();
        TForm* Main = Application != nullptr ? Application->MainForm() : nullptr;
        if (Main == nullptr || Main == Form)
            return;
        const QRect Over = FrameOf(Main->Widget());
        const std::optional<QRect> Framed = WindowManagerFrame(Window->windowHandle());
        const QSize Size = Framed.value_or(Window->frameGeometry()).size();
        FCentredSize = Size;
        QPoint TopLeft = Over.center() - QPoint(Size.width() / 2, Size.height() / 2);
        // Its caption stays reachable when the main window sits at the top left.
        if (const QScreen* Screen = Main->Widget()->screen()) {
            const QRect Area = Screen->availableGeometry();
            TopLeft.setX(std::max(TopLeft.x(), Area.left()));
            TopLeft.setY(std::max(TopLeft.y(), Area.top()));
        }
        FTarget = TopLeft;
        // Once framed, by the window manager: Qt would go by its margins.
        if (!Framed || !MoveFrame(Window->windowHandle(), TopLeft))
            Window->move(TopLeft);
    }

    QSize FCentredSize;
    QPoint FTarget;
    int FCorrections = 0;
    bool FSettled = false;
};

TShowFilter* ShowFilterOf(TForm* Form) {
    QWidget* Window = Form->Widget();
    const QString Name = QStringLiteral("FormPlacement");
    if (auto* Existing = Window->findChild<QObject*>(Name, Qt::FindDirectChildrenOnly))
        return static_cast<TShowFilter*>(Existing);
    auto* Filter = new TShowFilter(Window);
    Filter->setObjectName(Name);
    Filter->Form = Form;
    Window->installEventFilter(Filter);
    return Filter;
}

} // namespace

void MakeToolWindow(TForm* Form) {
    QWidget* Window = Form->Widget();
    Window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    ShowFilterOf(Form)->ToolWindow = true;
}

void CentreOverMainFormOnShow(TForm* Form) {
    ShowFilterOf(Form)->CentreOverMainForm = true;
}
