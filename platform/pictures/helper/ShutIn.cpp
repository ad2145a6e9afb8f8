#include "ShutIn.h"

#include "LandlockRules.h"
#include "SyscallFilter.h"

#include <dirent.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Landlock binds the calling thread only: a thread already running would
// stay free.
bool OnlyThread() {
    DIR* const Tasks = opendir("/proc/self/task");
    if (Tasks == nullptr) {
        return false;
    }
    int Count = 0;
    while (const dirent* Entry = readdir(Tasks)) {
        if (Entry->d_name[0] != '.') {
            ++Count;
        }
    }
    closedir(Tasks);
    return Count == 1;
}

// Run as root, the process would keep powers (loading a kernel module from
// a readable file, raw port access) that no file rule covers.
bool DropCapabilities() {
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct None[_LINUX_CAPABILITY_U32S_3] = {};
    return syscall(SYS_capset, &Header, None) == 0;
}

} // namespace

TShutIn ShutInForDecoding() {
    if (!OnlyThread() || prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || !DropCapabilities()) {
        return TShutIn::Failed;
    }
    const TLandlock Files = RestrictToDecoderFiles();
    if (Files == TLandlock::Failed || !FilterSystemCalls()) {
        return TShutIn::Failed;
    }
    return Files == TLandlock::Applied ? TShutIn::Full : TShutIn::LimitsOnly;
}
