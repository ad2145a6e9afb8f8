#pragma once

#include <QString>

// The clipboard's Unicode text; raises EClipboardException
// "Impossible d'ouvrir le Presse-papiers : %s" when it cannot be reached.
QString ClipboardAsText();
void SetClipboardAsText(const QString& Text);
