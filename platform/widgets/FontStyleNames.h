#pragma once

#include <QString>

// A font face's style name as the user reads it, in French: "Bold Italic"
// gives "Gras italique", "Regular" gives "Normal". Words that name no
// weight, slant or width (a foundry's own) stay as they are.
QString FrenchFontStyleName(const QString& Style);
