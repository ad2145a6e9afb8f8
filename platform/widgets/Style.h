#pragma once

#include <QString>

// Applies a registered look to every window ("Light" is ours). With
// ShowErrorDialog an unknown name shows "Style '%s' non trouvé" in an error
// box with a "Fer&mer" button.
bool TrySetStyle(const QString& Name, bool ShowErrorDialog);
