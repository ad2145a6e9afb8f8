#pragma once

#include <QString>

class QFileInfo;

// A file or folder with no write permission bit set is read-only, as the
// Windows read-only attribute is: for every user, root included.
bool IsReadOnly(const QFileInfo& Info);

// Deletes the file unless it is read-only; false when it is not deleted.
bool DeleteFile(const QString& FileName);
