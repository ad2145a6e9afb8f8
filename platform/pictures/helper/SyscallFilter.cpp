#include "SyscallFilter.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#if !defined(__x86_64__)
#error "The system call filter is written for x86-64."
#endif

namespace {

// x32 calls come in on the x86-64 architecture with this bit set.
constexpr uint32_t X32CallBit = 0x40000000;

struct TRefusal {
    long Call;
    uint32_t Errno;
};

// Refused with an error, so that a library reports it rather than crashes.
constexpr TRefusal Refused[] = {
    {SYS_execve, EPERM},
    {SYS_execveat, EPERM},
    {SYS_fork, EPERM},
    {SYS_vfork, EPERM},
    // Its flags lie in memory, out of the filter's sight; libc then falls
    // back on clone, whose flags the filter reads.
    {SYS_clone3, ENOSYS},
    {SYS_ptrace, EPERM},
    {SYS_process_vm_readv, EPERM},
    {SYS_process_vm_writev, EPERM},
    // Every family: the decoders need none, and a local socket could reach
    // the display or the session bus.
    {SYS_socket, EPERM},
    // Its queued operations would open sockets without passing here.
    {SYS_io_uring_setup, EPERM},
    {SYS_unshare, EPERM},
    {SYS_setns, EPERM},
};

sock_filter Statement(uint16_t Code, uint32_t Value) {
    return sock_filter{Code, 0, 0, Value};
}

sock_filter Jump(uint16_t Code, uint32_t Value, uint8_t IfTrue, uint8_t IfFalse) {
    return sock_filter{Code, IfTrue, IfFalse, Value};
}

std::vector<sock_filter> Program() {
    const uint16_t Load = BPF_LD | BPF_W | BPF_ABS;
    const uint16_t Equal = BPF_JMP | BPF_JEQ | BPF_K;
    const uint16_t Return = BPF_RET | BPF_K;
    std::vector<sock_filter> Filter = {
        Statement(Load, offsetof(seccomp_data, arch)),
        Jump(Equal, AUDIT_ARCH_X86_64, 1, 0),
        Statement(Return, SECCOMP_RET_KILL_PROCESS),
        Statement(Load, offsetof(seccomp_data, nr)),
        Jump(BPF_JMP | BPF_JGE | BPF_K, X32CallBit, 0, 1),
        Statement(Return, SECCOMP_RET_KILL_PROCESS),
    };
    for (const TRefusal& Call : Refused) {
        Filter.push_back(Jump(Equal, uint32_t(Call.Call), 0, 1));
        Filter.push_back(Statement(Return, SECCOMP_RET_ERRNO | Call.Errno));
    }
    // clone starts a thread when it shares the thread group, a process
    // otherwise. The flags are its first argument, the low half on x86-64.
    Filter.push_back(Jump(Equal, SYS_clone, 0, 3));
    Filter.push_back(Statement(Load, offsetof(seccomp_data, args)));
    Filter.push_back(Jump(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 1, 0));
    Filter.push_back(Statement(Return, SECCOMP_RET_ERRNO | EPERM));
    Filter.push_back(Statement(Return, SECCOMP_RET_ALLOW));
    return Filter;
}

} // namespace

bool FilterSystemCalls() {
    std::vector<sock_filter> Filter = Program();
    sock_fprog Fprog{};
    Fprog.len = static_cast<unsigned short>(Filter.size());
    Fprog.filter = Filter.data();
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &Fprog) == 0;
}
