#pragma once

class QIcon;

// What the program sets up before its first window exists.

// Loads Qt's French texts, so that the toolkit's own dialogs speak French.
void InstallFrenchTranslations();
// Registers Tahoma from Wine's regular face when it is installed, its other
// styles made from that face; the system's sans serif stands in otherwise.
void RegisterTahoma();
// Makes the program's own component classes known to the window loader.
void RegisterAppComponentClasses();
// The program's icon, for its main window's caption row.
QIcon ProgramIcon();
