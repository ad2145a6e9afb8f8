/*
 * Connects the component events named in a form resource to slots of the form. BindResourceEvent
 * picks the event member from the component's dynamic type and the event name. A builder for each
 * event signature then finds the form's slot through Qt's meta-object system and returns a closure
 * that calls it. A missing event or slot raises an error when binding; a failed call raises one
 * when the event fires.
 */
#include "resources/ResourceEvents.h"

#include "core/Exceptions.h"
#include "forms/ActionList.h"
#include "forms/CaptionButton.h"
#include "forms/DragDrop.h"
#include "forms/Form.h"
#include "forms/MenuItem.h"

#include <QMetaMethod>

namespace {

// These are the parameter lists a handler slot must declare for each kind of event. They are
// normalized before lookup, so spacing in them does not matter.
constexpr const char* NotifyParams = "TObject*";
constexpr const char* CloseParams = "TObject*,TCloseAction&";
constexpr const char* MouseParams = "TObject*,TMouseButton,TShiftState,int,int";
constexpr const char* MouseMoveParams = "TObject*,TShiftState,int,int";
constexpr const char* DropParams = "TObject*,QPoint,QStringList";

// The form's handler with this name and these parameters.
QMetaMethod HandlerOf(TForm* Form, const QString& Handler, const char* Params) {
    // Handler "ButtonClick" with NotifyParams gives "ButtonClick(TObject*)", which is then looked
    // up among the slots.
    const QByteArray Signature = QMetaObject::normalizedSignature(
        (Handler + QLatin1Char('(') + QLatin1String(Params) + QLatin1Char(')')).toLatin1());
    const QMetaObject* Meta = Form->metaObject();
    // Only slots are searched, so a plain method or signal of that name is reported as missing.
    const int Index = Meta->indexOfSlot(Signature.constData());
    if (Index < 0)
        throw EInvalidOperation(
            QStringLiteral("le gestionnaire %1 n'existe pas dans %2")
                .arg(QString::fromLatin1(Signature), QString::fromLatin1(Meta->className())));
    return Meta->method(Index);
}

// Runs inside each closure, so this error surfaces from the event call, not from binding.
void Check(bool Invoked, const QMetaMethod& Method) {
    if (!Invoked)
        throw EInvalidOperation(QStringLiteral("Appel impossible du gestionnaire %1")
                                    .arg(QString::fromLatin1(Method.methodSignature())));
}

TNotifyEvent NotifyHandler(TForm* Form, const QString& Handler) {
    const QMetaMethod Method = HandlerOf(Form, Handler, NotifyParams);
    // The closure holds Form as a raw pointer, so the event must not fire after the form is
    // destroyed.
    return [Form, Method](TObject* Sender) {
        Check(Method.invoke(Form, Qt::DirectConnection, Q_ARG(TObject*, Sender)), Method);
    };
}

TCloseEvent CloseHandler(TForm* Form, const QString& Handler) {
    const QMetaMethod Method = HandlerOf(Form, Handler, CloseParams);
    // A direct connection runs the slot synchronously in the caller's thread, so a change the slot
    // makes to Action is seen by the caller once the event returns.
    return [Form, Method](TObject* Sender, TCloseAction& Action) {
        Check(Method.invoke(Form, Qt::DirectConnection, Q_ARG(TObject*, Sender),
                            Q_ARG(TCloseAction&, Action)),
              Method);
    };
}

TMouseEvent MouseHandler(TForm* Form, const QString& Handler) {
    const QMetaMethod Method = HandlerOf(Form, Handler, MouseParams);
    // OnMouseDown and OnMouseUp share this signature, so one builder serves both.
    return [Form, Method](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        Check(Method.invoke(Form, Qt::DirectConnection, Q_ARG(TObject*, Sender),
                            Q_ARG(TMouseButton, Button), Q_ARG(TShiftState, Shift), Q_ARG(int, X),
                            Q_ARG(int, Y)),
              Method);
    };
}

TMouseMoveEvent MouseMoveHandler(TForm* Form, const QString& Handler) {
    const QMetaMethod Method = HandlerOf(Form, Handler, MouseMoveParams);
    return [Form, Method](TObject* Sender, TShiftState Shift, int X, int Y) {
        Check(Method.invoke(Form, Qt::DirectConnection, Q_ARG(TObject*, Sender),
                            Q_ARG(TShiftState, Shift), Q_ARG(int, X), Q_ARG(int, Y)),
              Method);
    };
}

TDropEvent DropHandler(TForm* Form, const QString& Handler) {
    const QMetaMethod Method = HandlerOf(Form, Handler, DropParams);
    // The list is passed to the slot by value, while the event itself receives it by reference.
    return [Form, Method](TObject* Sender, QPoint Pos, const QStringList& Value) {
        Check(Method.invoke(Form, Qt::DirectConnection, Q_ARG(TObject*, Sender), Q_ARG(QPoint, Pos),
                            Q_ARG(QStringList, Value)),
              Method);
    };
}

// The notify event of this name on Component, or nullptr.
TNotifyEvent* NotifyEventOf(TComponent* Component, const QString& Event) {
    // Menu items and caption buttons are tested before the general TControl case, because each of
    // them carries an OnClick of its own.
    if (Event == QLatin1String("OnClick")) {
        if (auto* Item = dynamic_cast<TMenuItem*>(Component))
            return &Item->OnClick;
        if (auto* Button = dynamic_cast<TJvCaptionButton*>(Component))
            return &Button->OnClick;
        if (auto* Control = dynamic_cast<TControl*>(Component))
            return &Control->OnClick;
    }
    if (Event == QLatin1String("OnDblClick"))
        if (auto* Control = dynamic_cast<TControl*>(Component))
            return &Control->OnDblClick;
    if (Event == QLatin1String("OnExecute"))
        if (auto* Action = dynamic_cast<TAction*>(Component))
            return &Action->OnExecute;
    // A form's own entry can bind OnCreate and OnShow; any other component gets nullptr for these
    // names.
    if (auto* Form = dynamic_cast<TForm*>(Component)) {
        if (Event == QLatin1String("OnCreate"))
            return &Form->OnCreate;
        if (Event == QLatin1String("OnShow"))
            return &Form->OnShow;
    }
    return nullptr;
}

} // namespace

// Notify events are tried first, then the mouse events of controls, then a form's OnClose, then
// OnDrop. A name none of these accepts, or one the component's type lacks, raises an error.
void BindResourceEvent(TComponent* Component, const QString& Event, const QString& Handler,
                       TForm* Form) {
    if (TNotifyEvent* Notify = NotifyEventOf(Component, Event)) {
        *Notify = NotifyHandler(Form, Handler);
        return;
    }
    auto* Control = dynamic_cast<TControl*>(Component);
    // Down and up share one handler builder; the conditional only picks which member receives it.
    if (Control != nullptr &&
        (Event == QLatin1String("OnMouseDown") || Event == QLatin1String("OnMouseUp"))) {
        (Event == QLatin1String("OnMouseDown") ? Control->OnMouseDown : Control->OnMouseUp) =
            MouseHandler(Form, Handler);
        return;
    }
    if (Control != nullptr && Event == QLatin1String("OnMouseMove")) {
        Control->OnMouseMove = MouseMoveHandler(Form, Handler);
        return;
    }
    if (auto* Target = dynamic_cast<TForm*>(Component);
        Target && Event == QLatin1String("OnClose")) {
        Target->OnClose = CloseHandler(Form, Handler);
        return;
    }
    if (auto* Drop = dynamic_cast<TJvDragDrop*>(Component);
        Drop && Event == QLatin1String("OnDrop")) {
        Drop->OnDrop = DropHandler(Form, Handler);
        return;
    }
    throw EInvalidOperation(QStringLiteral("l'événement %1 n'existe pas").arg(Event));
}
