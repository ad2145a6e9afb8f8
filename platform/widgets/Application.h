#pragma once

#include "core/Component.h"

#include <exception>
#include <functional>

class TForm;

// The application object: owns the forms, runs the event loop and shows
// every exception that leaves a handler in an error box.
class TApplication : public TComponent {
    Q_OBJECT
public:
    TApplication();
    ~TApplication() override;

    // Creates a form owned by the application, loads its window resource and
    // runs its create handler; the first form created is the main form.
    template <class T> void CreateForm(T*& Reference) {
        Reference = new T(this);
        AddForm(Reference, [Reference] { Reference->Show(); });
    }

    TForm* MainForm() const { return FMainForm; }

    // Shows the main form and runs the event loop until Terminate.
    void Run();
    // Queued: the current handler runs to its end first.
    void Terminate();
    bool Terminated() const { return FTerminated; }
    void ProcessMessages();

    // Runs Handler; an exception that leaves it is shown in the error box
    // and goes no further.
    void Guard(const std::function<void()>& Handler);
    void HandleException(const std::exception& E);

private:
    // ShowForm shows Form; the application knows forms no further.
    void AddForm(TForm* Form, std::function<void()> ShowForm);

    TForm* FMainForm = nullptr;
    std::function<void()> FShowMainForm;
    bool FTerminated = false;
};

// The one application object, set while it exists.
extern TApplication* Application;

// Runs an event handler; through the application's error box when there is
// an application object, so that no exception crosses Qt's event dispatch.
void RunHandler(const std::function<void()>& Handler);
