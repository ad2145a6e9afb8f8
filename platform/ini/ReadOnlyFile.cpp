/*
 * Decides whether a file is read-only from the permission bits alone, never the user's rights, and
 * deletes only files that are not read-only.
 */
#include "ini/ReadOnlyFile.h"

#include <QFile>
#include <QFileInfo>

bool IsReadOnly(const QFileInfo& Info) {
    return (Info.permissions() &
            (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)) == 0;
}

bool DeleteFile(const QString& FileName) {
    const QFileInfo Info(FileName);
    return Info.exists() && !IsReadOnly(Info) && QFile::remove(FileName);
}
