#pragma once

#include <QString>

// The keys the main window keeps in the settings file, each named once for
// its reader and its writer.

// The font shared by every field.
inline const QString FontSection = QStringLiteral("FONT");
inline const QString FontNameKey = QStringLiteral("NAME");
inline const QString FontSizeKey = QStringLiteral("SIZE");

// The background picture's full path.
inline const QString OptionsSection = QStringLiteral("OPTIONS");
inline const QString ImageKey = QStringLiteral("IMAGE");

// A field's place, in the section named after the field.
inline const QString FieldTopKey = QStringLiteral("TOP");
inline const QString FieldLeftKey = QStringLiteral("LEFT");
inline const QString FieldWidthKey = QStringLiteral("WIDTH");
