#include "FileFaults.h"

#include <QFile>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

struct TWatch {
    std::string Folder; // with a final "/"; empty: nothing is watched
    int Errors[3] = {0, 0, 0};
    QStringList Placed;
};

TWatch Watch;

// The C library's own definition of a call.
template <class F> F* Real(const char* Name) {
    return reinterpret_cast<F*>(dlsym(RTLD_NEXT, Name));
}

bool InFolder(const std::string& Path) {
    return !Watch.Folder.empty() && Path.compare(0, Watch.Folder.size(), Watch.Folder) == 0;
}

bool FdInFolder(int Fd) {
    if (Watch.Folder.empty())
        return false;
    char Path[4096];
    const std::string Link = "/proc/self/fd/" + std::to_string(Fd);
    const ssize_t Length = readlink(Link.c_str(), Path, sizeof Path - 1);
    return Length > 0 && InFolder(std::string(Path, static_cast<size_t>(Length)));
}

// Absolute form of a path given to the calls below (Qt passes absolute ones).
std::string Absolute(const char* Path) {
    return Path[0] == '/' ? std::string(Path) : std::string();
}

// -1 with errno set when Step is made to fail.
int Fault(TFileStep Step) {
    const int Error = Watch.Errors[static_cast<int>(Step)];
    if (Error == 0)
        return 0;
    errno = Error;
    return -1;
}

int Placed(int Result, const char* Target) {
    if (Result == 0)
        Watch.Placed << QFile::decodeName(Target);
    return Result;
}

} // namespace

TFileFaults::TFileFaults(const QString& Folder) {
    Watch = TWatch();
    Watch.Folder = QFile::encodeName(Folder).toStdString();
    if (Watch.Folder.empty() || Watch.Folder.back() != '/')
        Watch.Folder += '/';
}

TFileFaults::~TFileFaults() {
    Watch = TWatch();
}

void TFileFaults::Fail(TFileStep Step, int Error) {
    Watch.Errors[static_cast<int>(Step)] = Error;
}

QStringList TFileFaults::Placed() const {
    return Watch.Placed;
}

extern "C" {

ssize_t write(int Fd, const void* Buffer, size_t Count) {
    if (FdInFolder(Fd) && Fault(TFileStep::Write) < 0)
        return -1;
    static auto* const RealWrite = Real<ssize_t(int, const void*, size_t)>("write");
    return RealWrite(Fd, Buffer, Count);
}

int fdatasync(int Fd) {
    if (FdInFolder(Fd) && Fault(TFileStep::Sync) < 0)
        return -1;
    return Real<int(int)>("fdatasync")(Fd);
}

int fsync(int Fd) {
    if (FdInFolder(Fd) && Fault(TFileStep::Sync) < 0)
        return -1;
    return Real<int(int)>("fsync")(Fd);
}

int rename(const char* From, const char* To) noexcept {
    if (!InFolder(Absolute(To)))
        return Real<int(const char*, const char*)>("rename")(From, To);
    if (Fault(TFileStep::Replace) < 0)
        return -1;
    return Placed(Real<int(const char*, const char*)>("rename")(From, To), To);
}

int linkat(int FromDir, const char* From, int ToDir, const char* To, int Flags) noexcept {
    using TLinkAt = int(int, const char*, int, const char*, int);
    if (!InFolder(Absolute(To)))
        return Real<TLinkAt>("linkat")(FromDir, From, ToDir, To, Flags);
    if (Fault(TFileStep::Replace) < 0)
        return -1;
    return Placed(Real<TLinkAt>("linkat")(FromDir, From, ToDir, To, Flags), To);
}

} // extern "C"
