#include "ini/FileStore.h"

#include "ini/FileIdentity.h"
#include "ini/FileLock.h"
#include "ini/FileSteps.h"
#include "ini/Leftovers.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<void()> WriteHold;

void HoldWrite() {
    if (WriteHold)
        WriteHold();
}

struct TTarget {
    std::string Path;
    std::string Folder;
    std::string Name;

    std::string UndoPath() const { return Folder + "/." + Name + ".undo"; }
    std::string TempPrefix() const { return "." + Name + "."; }
};

TTarget TargetOf(const QString& FileName) {
    const QFileInfo Info(StoreTarget(FileName));
    return {QFile::encodeName(Info.absoluteFilePath()).toStdString(),
            QFile::encodeName(Info.absolutePath()).toStdString(),
            QFile::encodeName(Info.fileName()).toStdString()};
}

// The folder refuses new files to this user: the file itself may still be
// writable.
bool FolderClosed(int Error) {
    return Error == EACCES || Error == EPERM;
}

// Path still names the open file: no writer replaced or removed it while
// this one waited for its lock.
bool StillNamed(const std::string& Path, int Fd, struct stat& Info) {
    struct stat Named;
    return fstat(Fd, &Info) == 0 && stat(Path.c_str(), &Named) == 0 &&
           Named.st_dev == Info.st_dev && Named.st_ino == Info.st_ino;
}

// Files whose shared lock did not come within the wait. A start makes
// dozens of reads: after the first wait on a hung holder, the others read
// the file as it is rather than wait again, until the lock comes back.
std::set<std::pair<dev_t, ino_t>> StuckFiles;

bool LockForRead(int Fd, TLockClock::time_point Deadline) {
    struct stat Info;
    if (fstat(Fd, &Info) != 0)
        return LockFile(Fd, TLockKind::Shared, Deadline);
    const std::pair<dev_t, ino_t> Key(Info.st_dev, Info.st_ino);
    const bool WasStuck = StuckFiles.count(Key) != 0;
    const bool Locked = LockFile(Fd, TLockKind::Shared, WasStuck ? TLockClock::now() : Deadline);
    if (Locked)
        StuckFiles.erase(Key);
    else
        StuckFiles.insert(Key);
    return Locked;
}

// The undo copy: a file of some content under its name; an empty one, or
// anything but a file, is none. Unreadable: one this user may not read.
struct TUndoCopy {
    std::optional<QByteArray> Content;
    bool Unreadable = false;
};

TUndoCopy UndoCopyOf(const TTarget& Target) {
    struct stat Info;
    const std::string Path = Target.UndoPath();
    if (lstat(Path.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_size == 0)
        return {};
    std::optional<QByteArray> Content = ReadWhole(Path);
    if (Content && Content->isEmpty())
        return {};
    return {Content, !Content.has_value()};
}

std::optional<QByteArray> StoredContent(const TTarget& Target, int Fd) {
    const TUndoCopy Undo = UndoCopyOf(Target);
    if (Undo.Unreadable)
        return std::nullopt;
    return Undo.Content ? Undo.Content : ReadAll(Fd);
}

// Makes an undo copy harmless once the file holds a whole write: removed,
// or emptied where the folder keeps this user from removing it (a sticky
// folder, another user's copy). A folder entry that is no file was not made
// by a write and stays.
bool DisposeUndoCopy(const TTarget& Target) {
    const std::string Path = Target.UndoPath();
    struct stat Info;
    if (lstat(Path.c_str(), &Info) != 0)
        return errno == ENOENT;
    if (!S_ISREG(Info.st_mode))
        return true;
    if (unlink(Path.c_str()) == 0)
        return SyncFolder(Target.Folder);
    if (Info.st_size == 0)
        return true;
    TFd Copy(open(Path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return Copy.IsOpen() && ftruncate(Copy.Get(), 0) == 0 && fdatasync(Copy.Get()) == 0 &&
           Copy.Close();
}

// Made: the copy is in place. NotPlaced: the folder refuses new files to
// this user, or keeps the name for something this user may not replace
// (another user's emptied copy in a sticky folder, a folder): the write
// goes on without a copy, still alone on the file.
enum class TUndo { Made, NotPlaced, Failed };

TUndo MakeUndoCopy(const TTarget& Target, const QByteArray& Old, int FileFd,
                   const struct stat& Info) {
    std::string Temp;
    TFd File = CreateFreshFile(Target.Folder, Target.TempPrefix(), Temp);
    if (!File.IsOpen())
        return FolderClosed(errno) ? TUndo::NotPlaced : TUndo::Failed;
    if (!ShareLikeFile(File.Get(), FileFd, Info) || !WriteAll(File.Get(), Old) ||
        fdatasync(File.Get()) != 0 || !File.Close()) {
        unlink(Temp.c_str());
        return TUndo::Failed;
    }
    if (rename(Temp.c_str(), Target.UndoPath().c_str()) != 0) {
        const int Error = errno;
        unlink(Temp.c_str());
        return FolderClosed(Error) || Error == EISDIR || Error == ENOTEMPTY || Error == EEXIST
                   ? TUndo::NotPlaced
                   : TUndo::Failed;
    }
    if (!SyncFolder(Target.Folder)) {
        unlink(Target.UndoPath().c_str());
        return TUndo::Failed;
    }
    return TUndo::Made;
}

// Writes over the file: its inode, owner, group, mode and links stay.
bool WriteOver(const std::string& Path, const QByteArray& Bytes) {
    TFd File(open(Path.c_str(), O_WRONLY | O_CLOEXEC));
    if (!File.IsOpen() || !WriteAll(File.Get(), Bytes))
        return false;
    HoldWrite();
    return ftruncate(File.Get(), static_cast<off_t>(Bytes.size())) == 0 &&
           fdatasync(File.Get()) == 0 && File.Close();
}

// Undo holds the stored content when an earlier write left its undo copy.
bool WriteInPlace(const TTarget& Target, const QByteArray& Bytes, int FileFd,
                  const struct stat& Info, const std::optional<QByteArray>& Undo) {
    std::optional<QByteArray> Old = Undo;
    bool Copied = Undo.has_value();
    if (!Old) {
        Old = ReadAll(FileFd);
        if (!Old)
            return false;
        switch (MakeUndoCopy(Target, *Old, FileFd, Info)) {
        case TUndo::Made:
            Copied = true;
            break;
        case TUndo::NotPlaced:
            break;
        case TUndo::Failed:
            return false;
        }
    }
    if (WriteOver(Target.Path, Bytes))
        return !Copied || DisposeUndoCopy(Target);
    if (WriteOver(Target.Path, *Old) && Copied)
        DisposeUndoCopy(Target);
    return false;
}

enum class TReplace { Done, KeepsNoIdentity, Failed };

// Held receives the new file, still locked: no other writer gets it before
// this one is done with it.
TReplace Replace(const TTarget& Target, const QByteArray& Bytes, int OldFd, const struct stat& Old,
                 TFd& Held) {
    std::string Temp;
    TFd File = CreateFreshFile(Target.Folder, Target.TempPrefix(), Temp);
    if (!File.IsOpen())
        return FolderClosed(errno) ? TReplace::KeepsNoIdentity : TReplace::Failed;
    if (!TakeIdentity(File.Get(), OldFd, Old)) {
        File.Close();
        unlink(Temp.c_str());
        return TReplace::KeepsNoIdentity;
    }
    if (!WriteAll(File.Get(), Bytes)) {
        unlink(Temp.c_str());
        return TReplace::Failed;
    }
    HoldWrite();
    // A second descriptor keeps the lock past the checked close.
    TFd Lock(fcntl(File.Get(), F_DUPFD_CLOEXEC, 0));
    if (!Lock.IsOpen() || fdatasync(File.Get()) != 0 || !File.Close() ||
        rename(Temp.c_str(), Target.Path.c_str()) != 0) {
        unlink(Temp.c_str());
        return TReplace::Failed;
    }
    Held = std::move(Lock);
    return SyncFolder(Target.Folder) ? TReplace::Done : TReplace::Failed;
}

} // namespace

QString StoreTarget(const QString& FileName) {
    const QFileInfo Info(FileName);
    if (!Info.isSymLink())
        return Info.absoluteFilePath();
    const QString Canonical = Info.canonicalFilePath();
    // A link to nothing yet: the first write creates what it names.
    return Canonical.isEmpty() ? Info.symLinkTarget() : Canonical;
}

std::optional<QByteArray> ReadStoredFile(const QString& FileName) {
    const QFileInfo Info(FileName);
    if (!Info.exists())
        return QByteArray();
    if (!Info.isFile())
        return std::nullopt;
    const TTarget Target = TargetOf(FileName);
    const TLockClock::time_point Deadline = LockDeadline();
    for (;;) {
        TFd File(open(Target.Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!File.IsOpen())
            return errno == ENOENT ? std::make_optional(QByteArray()) : std::nullopt;
        // Past the wait the file is read as it is: a replace never shows
        // half a file, and the undo copy of a write in place holds the
        // stored content while the file is written over.
        struct stat Held;
        if (LockForRead(File.Get(), Deadline) && !StillNamed(Target.Path, File.Get(), Held))
            continue;
        return StoredContent(Target, File.Get());
    }
}

struct TFileWrite::TState {
    TTarget Target;
    TFd File; // locked
    struct stat Info {};
    bool Created = false; // made empty by this write, nothing stored yet
};

TFileWrite::TFileWrite(const QString& FileName) : F(std::make_unique<TState>()) {
    F->Target = TargetOf(FileName);
    const char* Path = F->Target.Path.c_str();
    const TLockClock::time_point Deadline = LockDeadline();
    for (;;) {
        // A missing file is created to have something to lock that every
        // other writer finds too; creating it exclusively makes one writer
        // its maker. A separate lock file would stay behind for good.
        bool Created = false;
        TFd File(open(Path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!File.IsOpen() && errno == ENOENT) {
            File = TFd(open(Path, O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
            if (!File.IsOpen() && errno == EEXIST)
                continue;
            Created = File.IsOpen();
        }
        if (!File.IsOpen() || !LockFile(File.Get(), TLockKind::Exclusive, Deadline))
            return;
        struct stat Info;
        if (!StillNamed(F->Target.Path, File.Get(), Info)) {
            if (TLockClock::now() >= Deadline)
                return;
            continue;
        }
        if (!S_ISREG(Info.st_mode))
            return;
        F->File = std::move(File);
        F->Info = Info;
        // Another writer may have locked and filled it first.
        F->Created = Created && Info.st_size == 0;
        return;
    }
}

TFileWrite::~TFileWrite() {
    struct stat Info;
    if (F->Created && StillNamed(F->Target.Path, F->File.Get(), Info) && Info.st_size == 0)
        unlink(F->Target.Path.c_str());
}

bool TFileWrite::IsHeld() const {
    return F->File.IsOpen();
}

std::optional<QByteArray> TFileWrite::Content() const {
    if (!IsHeld())
        return std::nullopt;
    // An undo copy beside a file made by this write was left by one deleted
    // since (a factory reset): it is stale.
    return F->Created ? QByteArray() : StoredContent(F->Target, F->File.Get());
}

bool TFileWrite::Store(const QByteArray& Bytes) {
    if (!IsHeld())
        return false;
    const TTarget& Target = F->Target;
    RemoveLeftovers(Target.Folder, Target.TempPrefix());
    const TUndoCopy Undo = F->Created ? TUndoCopy() : UndoCopyOf(Target);
    if (Undo.Unreadable)
        return false;
    if (F->Info.st_nlink == 1) {
        TFd Held;
        switch (Replace(Target, Bytes, F->File.Get(), F->Info, Held)) {
        case TReplace::Done:
            F->File = std::move(Held);
            F->Created = false;
            return fstat(F->File.Get(), &F->Info) == 0 && DisposeUndoCopy(Target);
        case TReplace::Failed:
            if (Held.IsOpen()) {
                F->File = std::move(Held);
                F->Created = false;
            }
            return false;
        case TReplace::KeepsNoIdentity:
            break;
        }
    }
    if (!WriteInPlace(Target, Bytes, F->File.Get(), F->Info, Undo.Content))
        return false;
    F->Created = false;
    return fstat(F->File.Get(), &F->Info) == 0;
}

void SetWriteHoldForTests(std::function<void()> Hold) {
    WriteHold = std::move(Hold);
}
