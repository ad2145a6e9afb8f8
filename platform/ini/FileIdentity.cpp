#include "ini/FileIdentity.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// The names of the file's extended attributes; none when they cannot be
// listed. A file system without any lists none.
std::optional<std::vector<std::string>> AttributeNames(int Fd) {
    for (;;) {
        const ssize_t Size = flistxattr(Fd, nullptr, 0);
        if (Size < 0)
            return errno == ENOTSUP ? std::make_optional(std::vector<std::string>()) : std::nullopt;
        std::string List(static_cast<size_t>(Size), '\0');
        const ssize_t Listed = flistxattr(Fd, List.data(), List.size());
        if (Listed < 0 && errno == ERANGE)
            continue; // grew meanwhile
        if (Listed < 0)
            return std::nullopt;
        std::vector<std::string> Names;
        for (size_t Start = 0; Start < static_cast<size_t>(Listed);) {
            const size_t End = List.find('\0', Start);
            Names.push_back(List.substr(Start, End - Start));
            Start = End + 1;
        }
        return Names;
    }
}

std::optional<std::string> AttributeValue(int Fd, const std::string& Name) {
    for (;;) {
        const ssize_t Size = fgetxattr(Fd, Name.c_str(), nullptr, 0);
        if (Size < 0)
            return std::nullopt;
        std::string Value(static_cast<size_t>(Size), '\0');
        const ssize_t Read = fgetxattr(Fd, Name.c_str(), Value.data(), Value.size());
        if (Read < 0 && errno == ERANGE)
            continue;
        if (Read < 0)
            return std::nullopt;
        Value.resize(static_cast<size_t>(Read));
        return Value;
    }
}

// Makes To's extended attributes those of From, with their values.
bool CopyAttributes(int To, int From) {
    const std::optional<std::vector<std::string>> Wanted = AttributeNames(From);
    const std::optional<std::vector<std::string>> Had = AttributeNames(To);
    if (!Wanted || !Had)
        return false;
    // A new file may have some of its own, such as a list inherited from the
    // folder's default one.
    for (const std::string& Name : *Had)
        if (std::find(Wanted->begin(), Wanted->end(), Name) == Wanted->end() &&
            fremovexattr(To, Name.c_str()) != 0)
            return false;
    for (const std::string& Name : *Wanted) {
        const std::optional<std::string> Value = AttributeValue(From, Name);
        if (!Value || fsetxattr(To, Name.c_str(), Value->data(), Value->size(), 0) != 0)
            return false;
    }
    return true;
}

} // namespace

bool TakeIdentity(int To, int From, const struct stat& Old) {
    struct stat New;
    if (fstat(To, &New) != 0)
        return false;
    if ((New.st_uid != Old.st_uid || New.st_gid != Old.st_gid) &&
        fchown(To, Old.st_uid, Old.st_gid) != 0)
        return false;
    // The mode last: setting an access list changes the group bits, and the
    // mode puts them back as the old file has them (its list's mask).
    return CopyAttributes(To, From) && fchmod(To, Old.st_mode & 07777) == 0;
}

bool ShareLikeFile(int To, int From, const struct stat& Old) {
    // A copy only its maker may use still undoes its maker's own failed
    // write, so neither the group nor the attributes are required.
    std::ignore = fchown(To, static_cast<uid_t>(-1), Old.st_gid);
    std::ignore = CopyAttributes(To, From);
    return fchmod(To, Old.st_mode & 0666) == 0;
}
