/*
 * Wraps file system calls so that each result is checked. TFd owns one descriptor and closes it at
 * most once. WriteAll and ReadAll loop over partial transfers and retry on EINTR. CreateFreshFile
 * tries random names until an exclusive create succeeds.
 */
#include "ini/FileSteps.h"

#include "ini/FileLock.h"

#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

TFd::~TFd() {
    if (FFd >= 0)
        close(FFd);
}

TFd& TFd::operator=(TFd&& Other) noexcept {
    if (this != &Other) {
        if (FFd >= 0)
            close(FFd);
        FFd = Other.FFd;
        Other.FFd = -1;
    }
    return *this;
}

bool TFd::Close() {
    const int Fd = FFd;
    // FFd is cleared before closing, so the destructor never closes this number again, even when
    // close fails.
    FFd = -1;
    return close(Fd) == 0;
}

bool WriteAll(int Fd, const QByteArray& Bytes) {
    const char* Data = Bytes.constData();
    qsizetype Left = Bytes.size();
    while (Left > 0) {
        const ssize_t Written = write(Fd, Data, static_cast<size_t>(Left));
        if (Written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (Written <= 0)
            return false;
        Data += Written;
        Left -= Written;
    }
    return true;
}

std::optional<QByteArray> ReadWhole(const std::string& Path) {
    TFd File(open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!File.IsOpen())
        return std::nullopt;
    return ReadAll(File.Get());
}

std::optional<QByteArray> ReadAll(int Fd) {
    QByteArray Bytes;
    char Block[16384];
    for (;;) {
        // pread at the bytes already read starts from offset zero whatever the descriptor's
        // position, and leaves that position alone.
        const ssize_t Read = pread(Fd, Block, sizeof Block, static_cast<off_t>(Bytes.size()));
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read < 0)
            return std::nullopt;
        if (Read == 0)
            return Bytes;
        Bytes.append(Block, Read);
    }
}

bool SyncFolder(const std::string& Folder) {
    TFd Dir(open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return Dir.IsOpen() && fsync(Dir.Get()) == 0 && Dir.Close();
}

TFd CreateFreshFile(const std::string& Folder, const std::string& Prefix, std::string& Path) {
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Picks six of the 62 letters per try, for up to 100 tries. Any error but EEXIST stops at once
    // with errno kept for the caller.
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        Path = Folder + "/" + Prefix;
        for (int I = 0; I < 6; ++I)
            Path += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)];
        const int Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd >= 0) {
            // The lock belongs to this open file, so it lasts until the last descriptor of it is
            // closed.
            TryLockFile(Fd, TLockKind::Exclusive);
            return TFd(Fd);
        }
        if (errno != EEXIST)
            return TFd();
    }
    return TFd();
}
