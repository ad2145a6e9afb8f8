#pragma once

#include <QString>

// Texts of the two tools for the host's launcher line.

// The standard launcher line, with its enclosing double quotes.
QString StandardLauncherLine();
// True when the text holds at least one host field ("£").
bool HasHostField(const QString& Text);
// Closes every "£ #" and "£#" to "£;#" and encloses the line in double
// quotes unless it already begins with one. Running it twice changes
// nothing more.
QString FormatLauncherLine(const QString& Text);

QString StandardLineMessage();
QString NoHostFieldMessage();
QString FormattedLineMessage(const QString& Line);
