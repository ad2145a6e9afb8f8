#pragma once

#include <QByteArray>
#include <optional>
#include <string>

// The system calls by which the settings store writes files, each result
// checked, the closing of a file included: a close can report that data
// never reached the disk.

// An open file. Dropped without Close(), on a path that already failed, it
// is closed and any error of that close ignored.
class TFd {
public:
    explicit TFd(int Fd = -1) : FFd(Fd) {}
    ~TFd();
    TFd(TFd&& Other) noexcept : FFd(Other.FFd) { Other.FFd = -1; }
    TFd& operator=(TFd&& Other) noexcept;
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;

    bool IsOpen() const { return FFd >= 0; }
    int Get() const { return FFd; }
    bool Close();

private:
    int FFd;
};

bool WriteAll(int Fd, const QByteArray& Bytes);
// The whole content of the file at Path; none when it cannot be read.
std::optional<QByteArray> ReadWhole(const std::string& Path);
// The whole content of the open file, read from its start.
std::optional<QByteArray> ReadAll(int Fd);
// Makes the names put in or taken out of Folder last across a power cut.
bool SyncFolder(const std::string& Folder);
// Creates a file of a fresh name Folder/Prefix<random> for writing, with the
// mode a new file gets from the umask, and locks it for as long as it is
// open, so that no one takes it for a dead writer's leftover; Path receives
// its name.
TFd CreateFreshFile(const std::string& Folder, const std::string& Prefix, std::string& Path);
