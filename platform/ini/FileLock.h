#pragma once

#include <chrono>
#include <optional>

// Locks on a whole open file that every copy of the program honours. They
// are open-file-description locks: they belong to the open file, not to the
// process, so two opens in one process exclude each other too, and local
// file systems and NFS both honour them. A lock ends when the last
// descriptor of its open file is closed.

enum class TLockKind { Shared, Exclusive };

using TLockClock = std::chrono::steady_clock;

// When a wait for a lock that starts now gives up.
TLockClock::time_point LockDeadline();

// Waits for the lock until Deadline; false when it did not come, or the
// file cannot be locked for another reason than a holder. A file system
// without locks counts as locked: writes there go on as they did before
// locks were taken.
bool LockFile(int Fd, TLockKind Kind, TLockClock::time_point Deadline);

// Takes the lock only when no one holds a lock against it.
bool TryLockFile(int Fd, TLockKind Kind);

// The wait for a lock; none puts the usual ten seconds back.
void SetLockWaitForTests(std::optional<std::chrono::milliseconds> Wait);
