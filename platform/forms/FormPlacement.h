#pragma once

class TForm;

// A tool window: small caption with a close box only, fixed at the size it
// has when shown, transient for the main window, never minimized nor
// maximized; Escape closes it.
void MakeToolWindow(TForm* Form);

// Centres the window over the main window each time it is shown.
void CentreOverMainFormOnShow(TForm* Form);
