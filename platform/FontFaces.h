#pragma once

#include <QString>

// Registers the regular face in FileName with the application's fonts and,
// where its family lacks them, bold, italic and bold italic faces made from
// that same face: the font engine thickens and slants its outlines as it
// draws, so every style shows the family's own design. Nothing happens when
// the file is missing or holds no font.
void AddFontFamilyFromRegularFace(const QString& FileName);
