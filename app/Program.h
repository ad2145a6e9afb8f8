#pragma once

class QWidget;

// The program from start to end: sets up, creates the windows and runs
// until the main window closes. BeforeRun, when given, gets the main window
// once it exists, before it is shown (the start-up benchmark's build uses
// it). Returns the exit code.
int RunProgram(int argc, char* argv[], void (*BeforeRun)(QWidget* MainWindow) = nullptr);
