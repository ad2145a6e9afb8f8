/*
 * Clears a folder of temporary files a writer left behind by listing its entries, filtering them
 * by name, and checking each with Abandoned before unlinking it. Failures to open, stat, lock or
 * unlink are ignored, so removal is best effort and never reports an error.
 */
#include "ini/Leftovers.h"

#include "ini/FileLock.h"
#include "ini/FileSteps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// The length of the random tail that follows Prefix in a temporary name.
constexpr size_t RandomPart = 6;
// In seconds: a file changed within the last minute is left alone, since a live writer may not
// have locked it yet.
constexpr time_t MinimumAge = 60;

// Only ASCII letters and digits are accepted in the tail.
bool IsLeftoverName(const std::string& Name, const std::string& Prefix) {
    if (Name.size() != Prefix.size() + RandomPart || Name.compare(0, Prefix.size(), Prefix) != 0)
        return false;
    for (size_t I = Prefix.size(); I < Name.size(); ++I) {
        const char C = Name[I];
        if (!(C >= 'a' && C <= 'z') && !(C >= 'A' && C <= 'Z') && !(C >= '0' && C <= '9'))
            return false;
    }
    return true;
}

// Every writer locks its temporary file while it has it open; one that is
// not locked was left by a writer that died.
bool Abandoned(int Folder, const char* Name) {
    struct stat Info;
    // Without following links, a link, a folder or any other non-regular entry never counts.
    if (fstatat(Folder, Name, &Info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(Info.st_mode) ||
        Info.st_mtime > time(nullptr) - MinimumAge)
        return false;
    TFd File(openat(Folder, Name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // The shared lock is only obtained when no writer holds the file locked, which makes the file
    // abandoned.
    return File.IsOpen() && TryLockFile(File.Get(), TLockKind::Shared);
}

} // namespace

void RemoveLeftovers(const std::string& Folder, const std::string& Prefix) {
    // A missing or unreadable folder means there is nothing to remove.
    DIR* Entries = opendir(Folder.c_str());
    if (Entries == nullptr)
        return;
    // Stat, open and unlink all go through the opened folder, so each one acts on the same folder
    // as the listing.
    const int FolderFd = dirfd(Entries);
    while (const dirent* Entry = readdir(Entries)) {
        if (IsLeftoverName(Entry->d_name, Prefix) && Abandoned(FolderFd, Entry->d_name))
            unlinkat(FolderFd, Entry->d_name, 0);
    }
    closedir(Entries);
}
