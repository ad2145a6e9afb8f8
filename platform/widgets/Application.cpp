/*
 * Keeps the one application object in the global Application pointer, remembers the first form
 * added as the main form, and runs the event loop until Terminate. Guard and RunHandler catch
 * every exception that leaves an event handler, and Guard shows it in an error box.
 */
#include "widgets/Application.h"

#include "core/Exceptions.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QEventLoop>

TApplication* Application = nullptr;

namespace {

// What the error box says when a handler throws something that carries no
// message of its own.
QString UnexpectedErrorText() {
    return QStringLiteral("Une erreur inattendue a interrompu l'opération.");
}

} // namespace

TApplication::TApplication() : TComponent(nullptr) {
    Application = this;
}

TApplication::~TApplication() {
    if (Application == this)
        Application = nullptr;
}

// Only the first form is kept; later calls are ignored.
void TApplication::AddForm(TForm* Form, std::function<void()> ShowForm) {
    if (FMainForm != nullptr)
        return;
    FMainForm = Form;
    FShowMainForm = std::move(ShowForm);
}

// WaitForMoreEvents blocks between events, so the loop only rechecks FTerminated after some event
// arrives. If Terminate is called before Run, the main form is never shown.
void TApplication::Run() {
    if (FMainForm != nullptr && !FTerminated)
        FShowMainForm();
    while (!FTerminated)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TApplication::Terminate() {
    if (FTerminated)
        return;
    FTerminated = true;
    // Wakes the loop of Run once the current handler has returned.
    QMetaObject::invokeMethod(
        this, [] {}, Qt::QueuedConnection);
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Guard(const std::function<void()>& Handler) {
    try {
        Handler();
    } catch (const std::exception& E) {
        HandleException(E);
    } catch (...) {
        MessageDlg(UnexpectedErrorText(), mtError, {mbOK});
    }
}

void TApplication::HandleException(const std::exception& E) {
    const auto* Own = dynamic_cast<const Exception*>(&E);
    // A program exception shows its Message; any other std::exception shows what(), read as local
    // 8-bit text.
    MessageDlg(Own != nullptr ? Own->Message() : QString::fromLocal8Bit(E.what()), mtError, {mbOK});
}

// Without an application object, the error goes to qWarning rather than to a box.
void RunHandler(const std::function<void()>& Handler) {
    if (Application != nullptr) {
        Application->Guard(Handler);
        return;
    }
    try {
        Handler();
    } catch (const std::exception& E) {
        qWarning("%s", E.what());
    } catch (...) {
        qWarning("%s", qUtf8Printable(UnexpectedErrorText()));
    }
}
