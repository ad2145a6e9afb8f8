/*
 * Turns file drops on a form's window into calls of OnDrop. SetDropTarget marks the window as
 * taking drops and filters every event of the application. eventFilter keeps only drag-enter,
 * drag-move and drop events that are aimed at the window, or at a widget inside it, and that carry
 * local file paths. It accepts them as a copy, and on the drop itself runs OnDrop with the point
 * in client-area coordinates.
 */
#include "forms/DragDrop.h"

#include "forms/Form.h"
#include "widgets/Application.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// Keeps only URLs naming local files, in the order the data lists them; a null object or one
// without URLs gives an empty list.
QStringList LocalPaths(const QMimeData* Data) {
    QStringList Paths;
    if (Data == nullptr || !Data->hasUrls())
        return Paths;
    for (const QUrl& Url : Data->urls())
        if (Url.isLocalFile())
            Paths.append(Url.toLocalFile());
    return Paths;
}

} // namespace

TJvDragDrop::TJvDragDrop(TComponent* AOwner) : TComponent(AOwner) {}

void TJvDragDrop::SetDropTarget(TForm* Target) {
    FTarget = Target;
    // A null target returns before the filter is installed; a filter installed earlier passes
    // every event on, since FTarget is then null.
    if (Target == nullptr)
        return;
    Target->Widget()->setAcceptDrops(true);
    // Files dropped on any control of the window belong to the window, as
    // with the system's file drop: watch the whole application and keep the
    // events aimed at the target's widgets.
    QCoreApplication::instance()->installEventFilter(this);
}

bool TJvDragDrop::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type Type = Event->type();
    if (Type != QEvent::DragEnter && Type != QEvent::DragMove && Type != QEvent::Drop)
        return false;
    if (FTarget == nullptr || !AcceptDrag || !Watched->isWidgetType())
        return false;
    auto* Receiver = static_cast<QWidget*>(Watched);
    QWidget* Window = FTarget->Widget();
    if (Receiver != Window && !Window->isAncestorOf(Receiver))
        return false;
    auto* Drop = static_cast<QDropEvent*>(Event);
    const QStringList Paths = LocalPaths(Drop->mimeData());
    // Drags with no local file, such as plain text, reach the widget unchanged.
    if (Paths.isEmpty())
        return false;
    // Enter and move are accepted as well as the drop, or the drop would not be delivered; the
    // copy action keeps the source from treating the files as moved.
    Drop->setDropAction(Qt::CopyAction);
    Drop->accept();
    if (Type == QEvent::Drop && OnDrop) {
        // The position is in the receiver's coordinates and goes through the screen to the client
        // area's: a drop at (10, 5) on a button placed at (100, 40) in the client gives (110, 45).
        const QPoint Global = Receiver->mapToGlobal(Drop->position().toPoint());
        const QPoint Pos = FTarget->ClientWidget()->mapFromGlobal(Global);
        // A copy of the handler runs, so reassigning OnDrop inside it leaves the running call
        // intact.
        const TDropEvent Handler = OnDrop;
        RunHandler([&] { Handler(this, Pos, Paths); });
    }
    // Consumed, so the control under the pointer never handles the drop itself.
    return true;
}
