#include "SyscallFilter.h"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

struct TAllowed {
    const char* Name;
    const char* Why;
};

// The calls the decoders make once shut in, as strace -f shows them on
// metafiles from other programs and on crafted and Qt-written files of every
// format; the other forms of the same calls that libc uses elsewhere (older,
// newer, or another architecture's: a name the architecture lacks is
// skipped); and what libc needs for signals, sleeps and the time. Calls
// narrowed by their arguments come after.
constexpr TAllowed Allowed[] = {
    {"brk", "malloc"},
    {"mmap", "malloc, the loader mapping Qt's image plugins, thread stacks"},
    {"mmap2", "mmap on 32-bit architectures"},
    {"munmap", "freeing the above"},
    {"mremap", "realloc of large blocks"},
    {"mprotect", "the loader, thread stack guards"},
    {"madvise", "malloc giving pages back"},
    {"read", "the plugins, fonts and caches Landlock leaves readable"},
    {"pread64", "the same, at an offset"},
    {"readv", "the same, scattered"},
    {"write", "the answer and the error output the program gave"},
    {"writev", "the same, gathered"},
    {"lseek", "reading files"},
    {"_llseek", "lseek on 32-bit architectures"},
    {"close", "files read"},
    {"newfstatat", "fontconfig and the loader looking at files"},
    {"fstat", "the same, older form"},
    {"fstat64", "the same, 32-bit architectures"},
    {"fstatat64", "the same, 32-bit architectures"},
    {"stat", "the same, older form"},
    {"lstat", "the same, older form"},
    {"statx", "Qt looking for its image plugins"},
    {"access", "fontconfig checking its folders"},
    {"faccessat", "access where there is no access call"},
    {"faccessat2", "the same, newer form"},
    {"readlink", "fontconfig following its settings' links"},
    {"readlinkat", "readlink where there is no readlink call"},
    {"getdents64", "fontconfig and Qt listing folders"},
    {"futex", "locks and condition variables"},
    {"futex_time64", "futex on 32-bit architectures"},
    {"set_robust_list", "each new thread"},
    {"rseq", "each new thread"},
    {"exit", "a thread ending"},
    {"exit_group", "the helper ending"},
    {"gettid", "glib naming its threads"},
    {"getpid", "raise and abort finding the helper itself"},
    {"sched_yield", "spin locks"},
    {"sched_getaffinity", "sizing thread pools"},
    {"rt_sigprocmask", "thread creation"},
    {"rt_sigaction", "libc at thread creation"},
    {"rt_sigreturn", "returning from a signal handler"},
    {"sigaltstack", "threads made by Rust's std (librsvg)"},
    {"restart_syscall", "a call interrupted by a signal"},
    {"eventfd2", "glib's wakeups"},
    {"pipe2", "the sanitizers' runtime testing memory through a pipe of its own"},
    {"pipe", "the same, older form"},
    {"getrandom", "hash seeds in glib and Rust"},
    {"sysinfo", "Qt and glib sizing caches from memory"},
    {"getuid", "glib finding the user's folders"},
    {"geteuid", "the same"},
    {"clock_gettime", "time where the vDSO is absent"},
    {"clock_gettime64", "the same, 32-bit architectures"},
    {"gettimeofday", "the same, older form"},
    {"nanosleep", "backing off in thread pools"},
    {"clock_nanosleep", "the same"},
    {"clock_nanosleep_time64", "the same, 32-bit architectures"},
};

// clone's flags: the second argument on s390, the first elsewhere.
#if defined(__s390__)
constexpr unsigned CloneFlagsArg = 1;
#else
constexpr unsigned CloneFlagsArg = 0;
#endif

// Argument Index compared with Value (the macros of seccomp.h are C).
scmp_arg_cmp Arg(unsigned Index, scmp_compare Op, scmp_datum_t Value) {
    return scmp_arg_cmp{Index, Op, Value, 0};
}

// Argument Index, under Mask, equal to Value.
scmp_arg_cmp Masked(unsigned Index, scmp_datum_t Mask, scmp_datum_t Value) {
    return scmp_arg_cmp{Index, SCMP_CMP_MASKED_EQ, Mask, Value};
}

constexpr scmp_datum_t Namespaces = CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC |
                                    CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET;
constexpr scmp_datum_t WriteAccess = O_ACCMODE | O_CREAT | O_TRUNC;

class TFilter {
public:
    // A call off the list fails with ENOSYS rather than killing the helper:
    // it never runs either way, and libraries treat ENOSYS as an older
    // kernel and fall back, so a call a newer library starts making costs a
    // fallback, not every picture. A call of another ABI (i386 or x32 on
    // x86-64) kills it: nothing the decoders do makes one, so it can only
    // come from code taken over.
    TFilter() : FContext(seccomp_init(SCMP_ACT_ERRNO(ENOSYS))) {
        FOk = FContext != nullptr &&
              seccomp_attr_set(FContext, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) == 0;
    }
    ~TFilter() { seccomp_release(FContext); }
    TFilter(const TFilter&) = delete;
    TFilter& operator=(const TFilter&) = delete;

    void Allow(const char* Name) { Add(SCMP_ACT_ALLOW, Name, nullptr); }
    void Allow(const char* Name, scmp_arg_cmp Test) { Add(SCMP_ACT_ALLOW, Name, &Test); }
    void Refuse(const char* Name, int Errno, scmp_arg_cmp Test) {
        Add(SCMP_ACT_ERRNO(Errno), Name, &Test);
    }
    bool Load() { return FOk && seccomp_load(FContext) == 0; }

private:
    void Add(uint32_t Action, const char* Name, const scmp_arg_cmp* Test) {
        const int Call = seccomp_syscall_resolve_name(Name);
        if (!FOk || Call < 0) {
            return;
        }
        FOk = seccomp_rule_add_array(FContext, Action, Call, Test ? 1 : 0, Test) == 0;
    }

    scmp_filter_ctx FContext;
    bool FOk = false;
};

// Opens that could write: refused with EACCES, as Landlock refuses them, so
// that without Landlock nothing can be written either.
void OpenReadOnly(TFilter& Filter, const char* Name, unsigned FlagsArg) {
    Filter.Allow(Name, Masked(FlagsArg, WriteAccess, 0));
    Filter.Refuse(Name, EACCES, Masked(FlagsArg, O_ACCMODE, O_WRONLY));
    Filter.Refuse(Name, EACCES, Masked(FlagsArg, O_ACCMODE, O_RDWR));
    Filter.Refuse(Name, EACCES, Masked(FlagsArg, O_CREAT, O_CREAT));
    Filter.Refuse(Name, EACCES, Masked(FlagsArg, O_TRUNC, O_TRUNC));
}

// Signals to the helper itself (abort, a thread's own signals); any other
// target, -1 and process groups included, gets EPERM as from another user.
void SignalSelf(TFilter& Filter, const char* Name, scmp_datum_t Self) {
    Filter.Allow(Name, Arg(0, SCMP_CMP_EQ, Self));
    Filter.Refuse(Name, EPERM, Arg(0, SCMP_CMP_NE, Self));
}

} // namespace

bool FilterSystemCalls() {
    TFilter Filter;
    for (const TAllowed& Call : Allowed) {
        Filter.Allow(Call.Name);
    }
    const scmp_datum_t Self = scmp_datum_t(getpid());
    // Threads only, in the helper's namespaces: a new process could run
    // outside the file rules' reach.
    Filter.Allow("clone", Masked(CloneFlagsArg, CLONE_THREAD | Namespaces, CLONE_THREAD));
    Filter.Refuse("clone", EPERM, Masked(CloneFlagsArg, CLONE_THREAD, 0));
    // clone3 and openat2 are off the list: their flags lie in memory, out of
    // the filter's sight, and their ENOSYS makes libc fall back on clone and
    // openat, whose flags it reads.
    OpenReadOnly(Filter, "open", 1);
    OpenReadOnly(Filter, "openat", 2);
    SignalSelf(Filter, "kill", Self);
    SignalSelf(Filter, "tgkill", Self);
    SignalSelf(Filter, "tkill", Self);
    // getrlimit and setrlimit; another process's limits stay out of reach.
    Filter.Allow("prlimit64", Arg(0, SCMP_CMP_EQ, 0));
    Filter.Allow("prlimit64", Arg(0, SCMP_CMP_EQ, Self));
    // isatty on the error output; other requests (TIOCSTI would type into
    // the user's terminal) are refused.
    Filter.Allow("ioctl", Arg(1, SCMP_CMP_EQ, TCGETS));
    // Naming threads; other operations are off.
    Filter.Allow("prctl", Arg(0, SCMP_CMP_EQ, PR_SET_NAME));
    Filter.Allow("prctl", Arg(0, SCMP_CMP_EQ, PR_GET_NAME));
    // Descriptor flags only: F_SETOWN would have SIGIO sent to another
    // process.
    for (const char* Fcntl : {"fcntl", "fcntl64"}) {
        for (const int Command : {F_GETFD, F_SETFD, F_GETFL, F_SETFL, F_DUPFD_CLOEXEC}) {
            Filter.Allow(Fcntl, Arg(1, SCMP_CMP_EQ, scmp_datum_t(Command)));
        }
    }
    return Filter.Load();
}
