#include "ini/FileStore.h"

#include "ini/FileSteps.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

bool Exists(const std::string& Path) {
    struct stat Info;
    return lstat(Path.c_str(), &Info) == 0;
}

bool RemoveUndoCopy(const TTarget& Target) {
    if (unlink(Target.UndoPath().c_str()) != 0 && errno != ENOENT)
        return false;
    return SyncFolder(Target.Folder);
}

enum class TUndo { Made, FolderClosed, Failed };

// The copy gets the file's read and write bits: whoever may read the file
// may read its stored content there.
TUndo MakeUndoCopy(const TTarget& Target, const QByteArray& Old, mode_t Mode) {
    std::string Temp;
    TFd File = CreateFreshFile(Target.Folder, Target.TempPrefix(), Temp);
    if (!File.IsOpen())
        return FolderClosed(errno) ? TUndo::FolderClosed : TUndo::Failed;
    if (fchmod(File.Get(), Mode & 0666) != 0 || !WriteAll(File.Get(), Old) ||
        fdatasync(File.Get()) != 0 || !File.Close() ||
        rename(Temp.c_str(), Target.UndoPath().c_str()) != 0) {
        unlink(Temp.c_str());
        return TUndo::Failed;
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
    return File.IsOpen() && WriteAll(File.Get(), Bytes) &&
           ftruncate(File.Get(), static_cast<off_t>(Bytes.size())) == 0 &&
           fdatasync(File.Get()) == 0 && File.Close();
}

// Undo holds the stored content when an earlier write left its undo copy.
bool WriteInPlace(const TTarget& Target, const QByteArray& Bytes, mode_t Mode,
                  const std::optional<QByteArray>& Undo) {
    std::optional<QByteArray> Old = Undo;
    bool Copied = Undo.has_value();
    if (!Old) {
        Old = ReadWhole(Target.Path);
        if (!Old)
            return false;
        switch (MakeUndoCopy(Target, *Old, Mode)) {
        case TUndo::Made:
            Copied = true;
            break;
        case TUndo::FolderClosed:
            break;
        case TUndo::Failed:
            return false;
        }
    }
    if (WriteOver(Target.Path, Bytes))
        return !Copied || RemoveUndoCopy(Target);
    if (WriteOver(Target.Path, *Old) && Copied)
        RemoveUndoCopy(Target);
    return false;
}

// Gives the new file the old one's owner, group and mode; false when this
// user may not give it that owner or group.
bool TakeIdentity(int Fd, const struct stat& Old) {
    struct stat New;
    if (fstat(Fd, &New) != 0)
        return false;
    if ((New.st_uid != Old.st_uid || New.st_gid != Old.st_gid) &&
        fchown(Fd, Old.st_uid, Old.st_gid) != 0)
        return false;
    return fchmod(Fd, Old.st_mode & 07777) == 0;
}

enum class TReplace { Done, KeepsNoIdentity, Failed };

TReplace Replace(const TTarget& Target, const QByteArray& Bytes, const struct stat* Old) {
    std::string Temp;
    TFd File = CreateFreshFile(Target.Folder, Target.TempPrefix(), Temp);
    if (!File.IsOpen())
        return Old != nullptr && FolderClosed(errno) ? TReplace::KeepsNoIdentity : TReplace::Failed;
    if (Old != nullptr && !TakeIdentity(File.Get(), *Old)) {
        File.Close();
        unlink(Temp.c_str());
        return TReplace::KeepsNoIdentity;
    }
    if (!WriteAll(File.Get(), Bytes) || fdatasync(File.Get()) != 0 || !File.Close() ||
        rename(Temp.c_str(), Target.Path.c_str()) != 0) {
        unlink(Temp.c_str());
        return TReplace::Failed;
    }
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
    if (std::optional<QByteArray> Undo = ReadWhole(Target.UndoPath()))
        return Undo;
    return ReadWhole(Target.Path);
}

bool StoreFile(const QString& FileName, const QByteArray& Bytes) {
    const TTarget Target = TargetOf(FileName);
    struct stat Old {};
    const bool HasOld = stat(Target.Path.c_str(), &Old) == 0;
    if (!HasOld && errno != ENOENT)
        return false;
    // Without the file, an undo copy left beside it is stale (the file was
    // deleted since); the write removes it.
    const std::optional<QByteArray> Undo =
        HasOld ? ReadWhole(Target.UndoPath()) : std::optional<QByteArray>();
    if (!HasOld || Old.st_nlink == 1) {
        switch (Replace(Target, Bytes, HasOld ? &Old : nullptr)) {
        case TReplace::Done:
            return !Exists(Target.UndoPath()) || RemoveUndoCopy(Target);
        case TReplace::Failed:
            return false;
        case TReplace::KeepsNoIdentity:
            break;
        }
    }
    return WriteInPlace(Target, Bytes, Old.st_mode, Undo);
}
