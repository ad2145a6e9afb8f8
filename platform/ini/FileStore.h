#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Whole-file reads and writes that survive a crash, a full disk and other
// users and copies of the program using the same file at once.
//
// A write replaces the file by a new one (written in the same folder,
// synced, renamed over it, the folder synced), so the file is always either
// the old one or the new one. The new file gets the old one's owner, group,
// mode and extended attributes (access-control lists included). Where it
// could not (another user's group-writable file, a folder where the writer
// may not create files, an attribute this user may not set) or where the
// file has more than one link, a replace would change the file for its
// other users, so the write goes in place instead: the old content is first
// kept in an undo copy beside the file (with the file's group, mode and
// attributes, so that every user of the file can use it), the file is
// written over and synced, then the copy is removed, or emptied where the
// folder keeps this user from removing it. A failure puts the old content
// back; when even that fails, the undo copy stays, and reads and the next
// write take the stored content from it. An empty undo copy, or anything
// else than a file under its name, counts as none. Symbolic links are
// followed: the file they lead to is written, the links stay.
//
// One write at a time: a write holds an exclusive lock on the file from its
// read of the stored content to its last step, a read a shared one. The
// wait for a lock is bounded (FileLock.h): past it a write fails and
// changes nothing, a read goes on without the lock.

// The file a write reaches: FileName with symbolic links followed.
QString StoreTarget(const QString& FileName);

// The stored content: an empty array for a missing file, none for one that
// cannot be read (nor its undo copy, when it has one).
std::optional<QByteArray> ReadStoredFile(const QString& FileName);

// One read-modify-write of a file: holds the file's exclusive lock while it
// lives. A missing file is created empty to be locked; it is removed again
// when nothing is stored.
class TFileWrite {
public:
    explicit TFileWrite(const QString& FileName);
    ~TFileWrite();
    TFileWrite(const TFileWrite&) = delete;
    TFileWrite& operator=(const TFileWrite&) = delete;

    // False when the file could not be opened, created or locked in time:
    // nothing can be read or stored then.
    bool IsHeld() const;
    // The stored content, as ReadStoredFile gives it.
    std::optional<QByteArray> Content() const;
    // Makes Bytes the stored content; false when a step fails. The stored
    // content is then the old one, except when only the sync of the folder
    // after the rename failed: the new file is in place, but a power cut
    // may still bring the old one back.
    bool Store(const QByteArray& Bytes);

private:
    struct TState;
    std::unique_ptr<TState> F;
};

// Called in every write between writing the new content and cutting the
// file to it or putting the new file in place; none for no call.
void SetWriteHoldForTests(std::function<void()> Hold);
