/*
 * Fault injection for file writes, linked into the test program: its own write, fdatasync, fsync,
 * close, rename and linkat run ahead of the C library's and forward to the real call through
 * dlsym(RTLD_NEXT). One global TWatch holds the watched folder, the failure set for each step and
 * the list of placed files; TFileFaults fills it when created and clears it when destroyed, so
 * only one should exist at a time. A call fails only when its file lies under the folder and Fault
 * finds a failure still armed for that step.
 */
#include "FileFaults.h"

#include <QFile>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int StepCount = 4;

struct TWatch {
    // The trailing slash keeps a folder "/a/b" from matching a sibling such as "/a/bc".
    std::string Folder; // with a final "/"; empty: nothing is watched
    int Errors[StepCount] = {};
    std::string OnlyFile[StepCount]; // empty: every file of the folder
    // Fault decrements a positive count on each failure; 0 disarms the step and -1 is never
    // decremented.
    int Times[StepCount] = {};       // faults left; -1: no end
    QStringList Placed;
};

TWatch Watch;

// The C library's own definition of a call.
template <class F> F* Real(const char* Name) {
    // RTLD_NEXT looks past the test program's own definitions, so the wrappers below reach the C
    // library's functions and not themselves.
    return reinterpret_cast<F*>(dlsym(RTLD_NEXT, Name));
}

bool InFolder(const std::string& Path) {
    return !Watch.Folder.empty() && Path.compare(0, Watch.Folder.size(), Watch.Folder) == 0;
}

// The path of an open file of the folder; empty for any other.
std::string FdPath(int Fd) {
    if (Watch.Folder.empty())
        return std::string();
    char Path[4096];
    const std::string Link = "/proc/self/fd/" + std::to_string(Fd);
    // readlink does not add a terminating zero, so the returned length alone bounds the string; a
    // failed lookup gives an empty path, which is never faulted.
    const ssize_t Length = readlink(Link.c_str(), Path, sizeof Path - 1);
    const std::string Found = Length > 0 ? std::string(Path, static_cast<size_t>(Length)) : "";
    return InFolder(Found) ? Found : std::string();
}

// Absolute form of a path given to the calls below (Qt passes absolute ones).
std::string Absolute(const char* Path) {
    // Relative paths come back empty, so they are never treated as inside the folder.
    return Path[0] == '/' ? std::string(Path) : std::string();
}

// -1 with errno set when Step is made to fail on the file at Path.
int Fault(TFileStep Step, const std::string& Path) {
    const int Index = static_cast<int>(Step);
    const int Error = Watch.Errors[Index];
    if (Error == 0 || Watch.Times[Index] == 0 || Path.empty() ||
        (!Watch.OnlyFile[Index].empty() && Watch.OnlyFile[Index] != Path))
        return 0;
    if (Watch.Times[Index] > 0)
        --Watch.Times[Index];
    errno = Error;
    return -1;
}

int Placed(int Result, const char* Target) {
    // Only a successful rename or link is recorded.
    if (Result == 0)
        Watch.Placed << QFile::decodeName(Target);
    return Result;
}

} // namespace

TFileFaults::TFileFaults(const QString& Folder) {
    Watch = TWatch();
    Watch.Folder = QFile::encodeName(Folder).toStdString();
    // An empty folder becomes "/", which matches every absolute path.
    if (Watch.Folder.empty() || Watch.Folder.back() != '/')
        Watch.Folder += '/';
}

TFileFaults::~TFileFaults() {
    Watch = TWatch();
}

void TFileFaults::Fail(TFileStep Step, int Error, const QString& OnlyFile, int Times) {
    const int Index = static_cast<int>(Step);
    Watch.Errors[Index] = Error;
    Watch.OnlyFile[Index] = QFile::encodeName(OnlyFile).toStdString();
    Watch.Times[Index] = Times;
}

QStringList TFileFaults::Placed() const {
    return Watch.Placed;
}

extern "C" {

ssize_t write(int Fd, const void* Buffer, size_t Count) {
    if (Fault(TFileStep::Write, FdPath(Fd)) < 0)
        return -1;
    // Looked up once and cached; write runs very often.
    static auto* const RealWrite = Real<ssize_t(int, const void*, size_t)>("write");
    return RealWrite(Fd, Buffer, Count);
}

int fdatasync(int Fd) {
    if (Fault(TFileStep::Sync, FdPath(Fd)) < 0)
        return -1;
    return Real<int(int)>("fdatasync")(Fd);
}

int fsync(int Fd) {
    if (Fault(TFileStep::Sync, FdPath(Fd)) < 0)
        return -1;
    return Real<int(int)>("fsync")(Fd);
}

int close(int Fd) {
    // The path must be read before the real close, because the descriptor's /proc link no longer
    // exists afterwards.
    const std::string Path = FdPath(Fd);
    static auto* const RealClose = Real<int(int)>("close");
    const int Result = RealClose(Fd);
    // The real close has already run, so an injected failure still leaves the descriptor closed.
    return Fault(TFileStep::Close, Path) < 0 ? -1 : Result;
}

int rename(const char* From, const char* To) noexcept {
    if (!InFolder(Absolute(To)))
        return Real<int(const char*, const char*)>("rename")(From, To);
    if (Fault(TFileStep::Replace, Absolute(To)) < 0)
        return -1;
    return Placed(Real<int(const char*, const char*)>("rename")(From, To), To);
}

int linkat(int FromDir, const char* From, int ToDir, const char* To, int Flags) noexcept {
    using TLinkAt = int(int, const char*, int, const char*, int);
    // Only the target name is checked, and only an absolute one; a name relative to ToDir always
    // passes straight through.
    if (!InFolder(Absolute(To)))
        return Real<TLinkAt>("linkat")(FromDir, From, ToDir, To, Flags);
    if (Fault(TFileStep::Replace, Absolute(To)) < 0)
        return -1;
    return Placed(Real<TLinkAt>("linkat")(FromDir, From, ToDir, To, Flags), To);
}

} // extern "C"
