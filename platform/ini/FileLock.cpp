#include "ini/FileLock.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::optional<std::chrono::milliseconds> TestWait;

// Errors that mean the file system keeps no locks, not that someone holds one.
bool NoLocksHere(int Error) {
    return Error == ENOLCK || Error == EOPNOTSUPP || Error == EINVAL;
}

} // namespace

TLockClock::time_point LockDeadline() {
    // Long enough for another copy's close on a slow file server, short
    // enough that a hung one shows the write error while the user waits.
    return TLockClock::now() + TestWait.value_or(10s);
}

bool TryLockFile(int Fd, TLockKind Kind) {
    struct flock Lock {};
    Lock.l_type = Kind == TLockKind::Shared ? F_RDLCK : F_WRLCK;
    Lock.l_whence = SEEK_SET;
    while (fcntl(Fd, F_OFD_SETLK, &Lock) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Polls rather than blocks in F_OFD_SETLKW: a blocked call could only be
// cut short by a signal, and the program has no signal of its own to spare.
bool LockFile(int Fd, TLockKind Kind, TLockClock::time_point Deadline) {
    std::chrono::milliseconds Pause = 1ms;
    for (;;) {
        if (TryLockFile(Fd, Kind))
            return true;
        if (NoLocksHere(errno))
            return true;
        if (errno != EAGAIN && errno != EACCES)
            return false;
        const TLockClock::time_point Now = TLockClock::now();
        if (Now >= Deadline)
            return false;
        std::this_thread::sleep_for(std::min<TLockClock::duration>(Pause, Deadline - Now));
        Pause = std::min(Pause * 2, std::chrono::milliseconds(50));
    }
}

void SetLockWaitForTests(std::optional<std::chrono::milliseconds> Wait) {
    TestWait = Wait;
}
