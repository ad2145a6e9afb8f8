#pragma once

#include <QString>
#include <QStringList>

// Arguments of the process: ParamStr(0) is the program, ParamCount the
// number after it.
int ParamCount();
QString ParamStr(int Index);
// Keeps the arguments as the system delivered them, before QApplication
// takes its own options out of argv.
void KeepProcessArguments(int argc, char* argv[]);
// Tests stand in their own argument list (program first) for the process's;
// an empty list gives the process's back.
void SetParamsForTests(const QStringList& Arguments);
