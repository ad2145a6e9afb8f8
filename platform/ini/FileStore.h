#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Whole-file reads and writes that survive a crash, a full disk and other
// users of the same file.
//
// A write replaces the file by a new one (written in the same folder,
// synced, renamed over it, the folder synced), so the file is always either
// the old one or the new one. The new file gets the old one's owner, group
// and mode. Where it could not (another user's group-writable file, a
// folder where the writer may not create files) or where the file has more
// than one link, a replace would change the file for its other users, so
// the write goes in place instead: the old content is first kept in an
// undo copy beside the file, the file is written over and synced, then the
// copy is removed. A failure puts the old content back; when even that
// fails, the undo copy stays, and reads and the next write take the stored
// content from it. Symbolic links are followed: the file they lead to is
// written, the links stay.

// The file a write reaches: FileName with symbolic links followed.
QString StoreTarget(const QString& FileName);

// The stored content: an empty array for a missing file, none for one that
// cannot be read.
std::optional<QByteArray> ReadStoredFile(const QString& FileName);

// Makes Bytes the stored content; false when a step fails. The stored
// content is then the old one, except when only the sync of the folder
// after the rename failed: the new file is in place, but a power cut may
// still bring the old one back.
bool StoreFile(const QString& FileName, const QByteArray& Bytes);
