#include "Program.h"

#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "core/CommandLine.h"
#include "widgets/Application.h"
#include "widgets/Style.h"

#include <QApplication>
#include <QIcon>

int RunProgram(int argc, char* argv[], void (*BeforeRun)(QWidget* MainWindow)) {
    KeepProcessArguments(argc, argv);
    // The stored picture decodes while the application and its windows are
    // built; the main window's create handler takes it.
    PrefetchStoredPicture();
    QApplication QtApplication(argc, argv);
    InstallFrenchTranslations();
    RegisterTahoma();
    RegisterAppComponentClasses();

    // The main window is a top-level window of its own, so it has a taskbar
    // button with its caption and icon; the parameters window is a tool
    // window and has none.
    TApplication TheApplication;
    TrySetStyle(QStringLiteral("Light"), true);
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Widget()->setWindowIcon(ProgramIcon());
    if (BeforeRun != nullptr)
        BeforeRun(Form1->Widget());
    Application->Run();
    return 0;
}
