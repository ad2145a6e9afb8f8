/*
 * Starts the program. It sets up Qt with French texts, the Tahoma faces and the program's
 * component classes, creates the main and parameters windows, and runs the event loop. When
 * VORLEX_FIRST_PAINT is set, a probe ends the run at the main window's first paint.
 */
#include "Application.h"
#include "CommandLine.h"
#include "Startup.h"
#include "Style.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    KeepProcessArguments(argc, argv);
    QApplication QtApplication(argc, argv);
    InstallFrenchTranslations();
    RegisterTahoma();
    RegisterAppComponentClasses();

    TApplication VclApplication;
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    TrySetStyle(QStringLiteral("Light"), true);
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    if (qEnvironmentVariableIsSet("VORLEX_FIRST_PAINT"))
        InstallFirstPaintProbe(Form1->Widget());
    Application->Run();
    return 0;
}
