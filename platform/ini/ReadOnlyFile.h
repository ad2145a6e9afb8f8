#pragma once

#include <QString>

class QFileInfo;

// A file or folder with no write permission bit set is read-only for every
// user, root included: a settings file made read-only on purpose stays so
// when an administrator runs the program.
bool IsReadOnly(const QFileInfo& Info);

// Deletes the file unless it is read-only; false when it is not deleted.
bool DeleteFile(const QString& FileName);
