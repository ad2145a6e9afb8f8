#pragma once

class QWidget;

// What the program sets up before its first window exists.

// Loads Qt's French texts, so that the toolkit's own dialogs speak French.
void InstallFrenchTranslations();
// Registers Tahoma from Wine's regular face when it is installed, its other
// styles made from that face; the system's sans serif stands in otherwise.
void RegisterTahoma();
// Makes the program's own component classes known to the window loader.
void RegisterAppComponentClasses();
// For the start-up benchmark: at the first paint of Window, prints
// "first-paint <microseconds since the epoch>" and ends the program.
void InstallFirstPaintProbe(QWidget* Window);
