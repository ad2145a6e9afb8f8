#include "LandlockRules.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <linux/landlock.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Rights of Landlock versions newer than the system's kernel headers.
constexpr uint64_t FsTruncate = 1ULL << 14; // version 3
constexpr uint64_t FsIoctlDev = 1ULL << 15; // version 5
constexpr uint64_t NetBindTcp = 1ULL << 0;  // version 4
constexpr uint64_t NetConnectTcp = 1ULL << 1;
constexpr uint64_t ScopeAbstractUnixSocket = 1ULL << 0; // version 6
constexpr uint64_t ScopeSignal = 1ULL << 1;
// The newest version whose rights this file knows; a newer kernel takes them.
constexpr long KnownVersion = 7;

constexpr uint64_t ReadFile = LANDLOCK_ACCESS_FS_READ_FILE;
constexpr uint64_t ReadFolder = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

// The kernel's ruleset attribute as of version 6; an older kernel accepts it
// with the fields it does not know left zero.
struct TRulesetAttr {
    uint64_t HandledFs = 0;
    uint64_t HandledNet = 0;
    uint64_t Scoped = 0;
};

TRulesetAttr Handled(long Version) {
    TRulesetAttr Attr;
    Attr.HandledFs = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;
    if (Version >= 2) {
        Attr.HandledFs |= LANDLOCK_ACCESS_FS_REFER;
    }
    if (Version >= 3) {
        Attr.HandledFs |= FsTruncate;
    }
    if (Version >= 4) {
        Attr.HandledNet = NetBindTcp | NetConnectTcp;
    }
    if (Version >= 5) {
        Attr.HandledFs |= FsIoctlDev;
    }
    if (Version >= 6) {
        Attr.Scoped = ScopeAbstractUnixSocket | ScopeSignal;
    }
    return Attr;
}

class TFd {
public:
    explicit TFd(int Fd) : FFd(Fd) {}
    ~TFd() {
        if (FFd >= 0) {
            close(FFd);
        }
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// The user's own fontconfig cache, where fontconfig keeps what the system
// cache lacks.
std::string UserFontCache() {
    const char* Cache = std::getenv("XDG_CACHE_HOME");
    if (Cache != nullptr && Cache[0] == '/') {
        return std::string(Cache) + "/fontconfig";
    }
    const char* Home = std::getenv("HOME");
    if (Home != nullptr && Home[0] == '/') {
        return std::string(Home) + "/.cache/fontconfig";
    }
    return std::string();
}

// Lets the ruleset read Path (a folder with what lies beneath, or a file).
// A path that cannot be opened is one the process could not read anyway.
bool AllowReading(int Ruleset, const std::string& Path) {
    if (Path.empty()) {
        return true;
    }
    const TFd Beneath(open(Path.c_str(), O_PATH | O_CLOEXEC));
    struct stat Status {};
    if (Beneath.Get() < 0 || fstat(Beneath.Get(), &Status) != 0) {
        return true;
    }
    landlock_path_beneath_attr Rule{};
    Rule.allowed_access = S_ISDIR(Status.st_mode) ? ReadFolder : ReadFile;
    Rule.parent_fd = Beneath.Get();
    return syscall(SYS_landlock_add_rule, Ruleset, LANDLOCK_RULE_PATH_BENEATH, &Rule, 0) == 0;
}

} // namespace

TLandlock RestrictToDecoderFiles() {
    const long Version =
        syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (Version < 0) {
        return errno == ENOSYS || errno == EOPNOTSUPP ? TLandlock::Unsupported : TLandlock::Failed;
    }
    const TRulesetAttr Attr = Handled(Version < KnownVersion ? Version : KnownVersion);
    const TFd Ruleset(int(syscall(SYS_landlock_create_ruleset, &Attr, sizeof Attr, 0)));
    if (Ruleset.Get() < 0) {
        return TLandlock::Failed;
    }
    // Libraries, Qt's plugins and the fonts (fonts-wine's too) lie under
    // /usr, which /lib and /lib64 link to; fontconfig reads its settings and
    // caches, libwmf finds its fonts through Ghostscript's font map, the
    // loader reads its cache.
    const std::string Readable[] = {"/usr",
                                    "/etc/fonts",
                                    "/var/cache/fontconfig",
                                    UserFontCache(),
                                    "/var/lib/ghostscript/fonts",
                                    "/etc/ld.so.cache"};
    for (const std::string& Path : Readable) {
        if (!AllowReading(Ruleset.Get(), Path)) {
            return TLandlock::Failed;
        }
    }
    return syscall(SYS_landlock_restrict_self, Ruleset.Get(), 0) == 0 ? TLandlock::Applied
                                                                      : TLandlock::Failed;
}
