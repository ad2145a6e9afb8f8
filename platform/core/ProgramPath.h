#pragma once

#include <QString>
#include <optional>

// The real path of the running program file (symbolic links resolved), or an
// empty text when the system cannot tell.
QString ProgramPath();

// The folder of ProgramPath, ending with "/".
QString ProgramFolder();

// Makes ProgramPath return Path instead, until called with no value (tests).
void SetProgramPathForTests(std::optional<QString> Path);
