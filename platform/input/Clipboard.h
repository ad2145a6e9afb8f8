#pragma once

#include <QString>

// The clipboard's Unicode text; raises EClipboardException
// "Impossible d'ouvrir le Presse-papiers : %s" when it cannot be reached.
QString ClipboardAsText();
void SetClipboardAsText(const QString& Text);

// While Reason is not empty, every clipboard access fails with it, as when
// another program holds the clipboard.
void SetClipboardFailureForTests(const QString& Reason);
