#pragma once

#include <QString>

// Tahoma's regular face as the package fonts-wine installs it, outside
// fontconfig's search path.
QString WineTahomaFile();

// Registers the regular face in FileName with the application's fonts.
// Where its family lacks them, bold, italic and bold italic faces made from
// that same face follow with AddPendingStyleFaces: the font engine thickens
// and slants its outlines as it draws, so every style shows the family's
// own design. Nothing happens when the file is missing or holds no font.
void AddFontFamilyFromRegularFace(const QString& FileName);

// Registers the style faces of the families added so far. Until then the
// font engine draws their bold and italic from the regular face all the
// same; only the list of styles a family offers lacks them, so the font
// dialog calls this before it opens, and the memory is spent only then.
void AddPendingStyleFaces();
