#pragma once

#include <QString>
#include <QStringList>

// Arguments of the process: ParamStr(0) is the program, ParamCount the
// number after it.
int ParamCount();
QString ParamStr(int Index);

// Cuts a raw Windows-style command line into arguments (quotes switch
// quoting and are dropped; no escapes; counting stops at the first empty
// argument).
QStringList SplitCommandLine(const QString& CommandLine);
