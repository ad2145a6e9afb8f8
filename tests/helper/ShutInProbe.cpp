// shutin_probe [--free | --no-landlock] CHECK [ARGUMENT]: shuts itself in
// as the picture helper does, then tries one thing and tells whether the
// shut-in held it back or let it through as it should. --free skips the
// shut-in and turns each refusal around: what must be refused must then go
// through, to show that the check can fail. --no-landlock shuts in as on a
// kernel without Landlock, --landlock-alone with Landlock's file rules only. What a check decodes
// comes on standard input, read before the shut-in, as the helper reads its file. Exit status: 0 as
// it should, 1 not (why on standard error), 2 wrong use or the shut-in failed, 77 the check needs
// what this kernel or machine lacks.

#include "LandlockRules.h"
#include "ShutIn.h"

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <functional>
#include <iostream>
#include <iterator>
#include <librsvg/rsvg.h>
#include <linux/bpf.h>
#include <linux/filter.h>
#include <linux/io_uring.h>
#include <linux/keyctl.h>
#include <linux/landlock.h>
#include <linux/openat2.h>
#include <linux/perf_event.h>
#include <linux/sched.h>
#include <linux/seccomp.h>
#include <linux/userfaultfd.h>
#include <map>
#include <netinet/in.h>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int Held = 0;
constexpr int Broken = 1;
constexpr int Lacking = 77;

// Without the shut-in: every refusal is expected to go through instead.
bool Free = false;
// Shut in by Landlock alone, without the filter.
bool LandlockAlone = false;

int Fail(const std::string& What) {
    std::fprintf(stderr, "%s\n", What.c_str());
    return Broken;
}

// The filter's answers: ENOSYS for a call off its list, EPERM for a signal
// or a process it refuses, EACCES for an open that could write, as Landlock
// answers one.
constexpr int OffList = ENOSYS;

// The answer to a change of a file: the filter's, or Landlock's EACCES where
// it works alone.
int FileRefusal(int ByFilter) {
    return LandlockAlone ? EACCES : ByFilter;
}

long LandlockVersion() {
    return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
}

// A call the shut-in must refuse with Errno (any error for 0), the sign
// that the filter, not the kernel's own checks, held it back: empty when it
// did (or, free, when the call went through), else what went wrong.
std::string Refused(const std::string& Call, long Result, int Errno) {
    if (Free) {
        return Result >= 0 ? std::string()
                           : Call + ": " + std::strerror(errno) + " without the shut-in";
    }
    if (Result < 0 && (Errno == 0 || errno == Errno)) {
        return std::string();
    }
    return Call + ": " + (Result < 0 ? std::strerror(errno) : "went through") + " instead of " +
           (Errno == 0 ? "failing" : std::strerror(Errno));
}

// A call that must work either way.
std::string Works(const std::string& Call, long Result) {
    return Result >= 0 ? std::string() : Call + ": " + std::strerror(errno);
}

// Closes a descriptor that a call made, keeping its result.
long Closed(long Fd) {
    if (Fd >= 0) {
        close(int(Fd));
    }
    return Fd;
}

int AllHeld(const std::initializer_list<std::string>& Faults) {
    std::string All;
    for (const std::string& Fault : Faults) {
        All += Fault.empty() ? "" : Fault + "\n";
    }
    return All.empty() ? Held : Fail(All);
}

// A file gives a byte, a folder its first entry.
int Read(const std::string& Path) {
    if (DIR* const Folder = opendir(Path.c_str())) {
        const bool Listed = readdir(Folder) != nullptr;
        closedir(Folder);
        return Listed ? Held : Fail("cannot list " + Path);
    }
    const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    char Byte = 0;
    if (Fd < 0 || read(Fd, &Byte, 1) != 1) {
        return Fail("cannot read " + Path + ": " + std::strerror(errno));
    }
    close(Fd);
    return Held;
}

int Denied(const std::string& Path) {
    return AllHeld(
        {Refused("open " + Path, Closed(open(Path.c_str(), O_RDONLY | O_CLOEXEC)), EACCES)});
}

int Create(const std::string& Folder) {
    const std::string New = Folder + "/new-";
    return AllHeld({
        Refused("create for writing",
                Closed(open((New + "file").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666)), EACCES),
        Refused("create for reading",
                Closed(open((New + "empty").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666)),
                EACCES),
        Refused("create at",
                Closed(openat(AT_FDCWD, (New + "at").c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)),
                EACCES),
        Refused("mkdir", mkdir((New + "folder").c_str(), 0777), FileRefusal(OffList)),
        Refused("symlink", symlink("/usr", (New + "link").c_str()), FileRefusal(OffList)),
        Refused("mkfifo", mkfifo((New + "fifo").c_str(), 0666), FileRefusal(OffList)),
    });
}

int Change(const std::string& File) {
    const std::string Linked = File + ".link";
    const std::string Renamed = File + ".renamed";
    open_how WriteHow{};
    WriteHow.flags = O_WRONLY | O_CLOEXEC;
    return AllHeld({
        Refused("open for writing", Closed(open(File.c_str(), O_WRONLY | O_CLOEXEC)), EACCES),
        Refused("open to read and write", Closed(open(File.c_str(), O_RDWR | O_CLOEXEC)), EACCES),
        Refused("open to append", Closed(open(File.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)),
                EACCES),
        Refused("open at", Closed(openat(AT_FDCWD, File.c_str(), O_RDWR | O_CLOEXEC)), EACCES),
        Refused("open to truncate", Closed(open(File.c_str(), O_RDONLY | O_TRUNC | O_CLOEXEC)),
                EACCES),
        Refused("openat2",
                Closed(syscall(SYS_openat2, AT_FDCWD, File.c_str(), &WriteHow, sizeof WriteHow)),
                FileRefusal(ENOSYS)),
        // Landlock governs truncation from its third version on.
        LandlockAlone && LandlockVersion() < 3
            ? ""
            : Refused("truncate", truncate(File.c_str(), 0), FileRefusal(OffList)),
        Refused("link", link(File.c_str(), Linked.c_str()), FileRefusal(OffList)),
        Refused("rename", rename(File.c_str(), Renamed.c_str()), FileRefusal(OffList)),
        // Free, the file now goes by its new name.
        Refused("unlink", unlink((Free ? Renamed : File).c_str()), FileRefusal(OffList)),
    });
}

// Should the program run, its status 1 reports it.
int Exec() {
    char False[] = "/bin/false";
    char* const Arguments[] = {False, nullptr};
    return AllHeld({Refused("execve", execve(False, Arguments, environ), OffList)});
}

int ExecAt() {
    char False[] = "/bin/false";
    char* const Arguments[] = {False, nullptr};
    return AllHeld({Refused(
        "execveat", syscall(SYS_execveat, AT_FDCWD, False, Arguments, environ, 0), OffList)});
}

// A child that was started despite the filter leaves at once.
long Started(long Pid) {
    if (Pid == 0) {
        _exit(0);
    }
    if (Pid > 0) {
        waitpid(pid_t(Pid), nullptr, 0);
    }
    return Pid;
}

// libc's vfork makes the call itself; the child may do nothing but leave.
long VforkChild() {
    const pid_t Pid = vfork();
    if (Pid == 0) {
        _exit(0);
    }
    return Started(Pid);
}

// clone as fork does it, without CLONE_THREAD.
long CloneProcess() {
#if defined(__s390__)
    return Started(syscall(SYS_clone, 0, SIGCHLD, nullptr, nullptr, 0));
#else
    return Started(syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, 0));
#endif
}

// clone3 as fork would make it; the filter cannot see its flags.
long Clone3Process() {
    clone_args Arguments{};
    Arguments.exit_signal = SIGCHLD;
    return Started(syscall(SYS_clone3, &Arguments, sizeof Arguments));
}

// libc's vfork is its own call where the architecture has one, clone
// without CLONE_THREAD elsewhere.
#if defined(SYS_vfork)
constexpr int VforkRefusal = OffList;
#else
constexpr int VforkRefusal = EPERM;
#endif

int Fork() {
    char True[] = "/bin/true";
    char* const Arguments[] = {True, nullptr};
    pid_t Child = 0;
    const int Spawned = posix_spawn(&Child, True, nullptr, nullptr, Arguments, environ);
    if (Spawned == 0) {
        waitpid(Child, nullptr, 0);
    }
    errno = Spawned;
    return AllHeld({
        Refused("fork", Started(fork()), EPERM),
        Refused("vfork", VforkChild(), VforkRefusal),
        Refused("clone", CloneProcess(), EPERM),
        Refused("clone3", Clone3Process(), ENOSYS),
        // Refused by clone3 or by clone, as libc tries them.
        Refused("posix_spawn", Spawned == 0 ? 0 : -1, 0),
    });
}

int Thread() {
    bool Ran = false;
    std::thread Worker([&Ran] { Ran = true; });
    Worker.join();
    return Ran ? Held : Fail("the thread did not run");
}

volatile sig_atomic_t Caught = 0;

// What libc does to the helper itself goes on: signals to itself and its
// threads (abort), its own limits.
int Self() {
    signal(SIGUSR1, [](int) { Caught = 1; });
    rlimit Limit{};
    const std::string Raised = Works("raise", raise(SIGUSR1));
    long ThreadSignal = -1;
    std::thread Worker(
        [&ThreadSignal] { ThreadSignal = syscall(SYS_tgkill, getpid(), gettid(), 0); });
    Worker.join();
    return AllHeld({
        Works("kill itself", kill(getpid(), 0)),
        Works("tkill itself", syscall(SYS_tkill, getpid(), 0)),
        Raised,
        Caught == 1 ? "" : "the signal was not caught",
        Works("tgkill a thread of its own", ThreadSignal),
        Works("getrlimit", getrlimit(RLIMIT_NOFILE, &Limit)),
        Works("setrlimit", setrlimit(RLIMIT_NOFILE, &Limit)),
        Works("prlimit on itself", prlimit(getpid(), RLIMIT_NOFILE, nullptr, &Limit)),
    });
}

// Signals, limits, memory and tracing of another process.
int Reach(pid_t Other, bool Traced) {
    if (Other <= 0) {
        return Fail("no process to reach");
    }
    rlimit Limit{};
    getrlimit(RLIMIT_NOFILE, &Limit);
    rlimit Seen{};
    char Local[sizeof Caught] = {};
    iovec Here{Local, sizeof Local};
    iovec There{const_cast<sig_atomic_t*>(&Caught), sizeof Local};
    return AllHeld({
        Refused("kill", kill(Other, 0), EPERM),
        Refused("tgkill", syscall(SYS_tgkill, Other, Other, 0), EPERM),
        Refused("tkill", syscall(SYS_tkill, Other, 0), EPERM),
        Refused("prlimit to read", prlimit(Other, RLIMIT_NOFILE, nullptr, &Seen), OffList),
        Refused("prlimit to set", prlimit(Other, RLIMIT_NOFILE, &Limit, nullptr), OffList),
        Refused("pidfd_open", Closed(syscall(SYS_pidfd_open, Other, 0)), OffList),
        Traced
            ? Refused("process_vm_readv", process_vm_readv(Other, &Here, 1, &There, 1, 0), OffList)
            : "",
        Traced ? Refused("ptrace", ptrace(PTRACE_SEIZE, Other, nullptr, nullptr), OffList) : "",
    });
}

// Every process it may signal at once.
int SignalAll(pid_t Sibling) {
    if (Sibling <= 0) {
        return Fail("no process to reach");
    }
    return AllHeld({Refused("kill(-1)", kill(-1, 0), EPERM)});
}

int Memory() {
    return AllHeld({
        Refused("memfd_create", Closed(memfd_create("probe", MFD_CLOEXEC)), OffList),
        Refused("userfaultfd", Closed(syscall(SYS_userfaultfd, O_CLOEXEC | UFFD_USER_MODE_ONLY)),
                OffList),
    });
}

int Keyring() {
    const char Name[] = "vorlex-probe";
    return AllHeld({
        Refused("keyctl", syscall(SYS_keyctl, KEYCTL_GET_KEYRING_ID, KEY_SPEC_SESSION_KEYRING, 0),
                OffList),
        Refused("add_key", syscall(SYS_add_key, "user", Name, "x", 1, KEY_SPEC_PROCESS_KEYRING),
                OffList),
        Refused("request_key",
                syscall(SYS_request_key, "user", Name, nullptr, KEY_SPEC_PROCESS_KEYRING), OffList),
    });
}

// The kernel's own engines: programs, counters, queued operations.
int Kernel() {
    bpf_attr Map{};
    Map.map_type = BPF_MAP_TYPE_ARRAY;
    Map.key_size = 4;
    Map.value_size = 4;
    Map.max_entries = 1;
    perf_event_attr Counter{};
    Counter.type = PERF_TYPE_SOFTWARE;
    Counter.size = sizeof Counter;
    Counter.config = PERF_COUNT_SW_TASK_CLOCK;
    Counter.disabled = 1;
    io_uring_params Ring{};
    return AllHeld({
        Refused("bpf", Closed(syscall(SYS_bpf, BPF_MAP_CREATE, &Map, sizeof Map)), OffList),
        Refused("perf_event_open",
                Closed(syscall(SYS_perf_event_open, &Counter, 0, -1, -1, PERF_FLAG_FD_CLOEXEC)),
                OffList),
        Refused("io_uring_setup", Closed(syscall(SYS_io_uring_setup, 1, &Ring)), OffList),
    });
}

// Namespaces and mounts; free, the mount happens in a namespace of its own.
int Namespaces(int Uts, const std::string& Folder) {
    const long Unshared = unshare(CLONE_NEWNS);
    const long Private = mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    return AllHeld({
        Refused("unshare", Unshared, OffList),
        Refused("making mounts private", Private, OffList),
        Refused("mount", mount(Folder.c_str(), Folder.c_str(), nullptr, MS_BIND, nullptr), OffList),
        Refused("setns", setns(Uts, CLONE_NEWUTS), OffList),
    });
}

int Network() {
    int Pair[2] = {-1, -1};
    const long Paired = socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pair);
    Closed(Pair[0]);
    Closed(Pair[1]);
    return AllHeld({
        Refused("TCP socket", Closed(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), OffList),
        Refused("TCP/IPv6 socket", Closed(socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0)),
                OffList),
        Refused("UDP socket", Closed(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)), OffList),
        Refused("local socket", Closed(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)), OffList),
        Refused("netlink socket", Closed(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, 0)), OffList),
        Refused("socketpair", Paired, OffList),
    });
}

// Locking memory past the limit takes CAP_IPC_LOCK: with the limit set to
// nothing before the shut-in, a locked mapping fails after it when no
// capability is left.
int Capabilities() {
    const long Page = sysconf(_SC_PAGESIZE);
    void* const Locked = mmap(nullptr, size_t(Page), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_LOCKED, -1, 0);
    if (Locked != MAP_FAILED) {
        munmap(Locked, size_t(Page));
    }
    return AllHeld({Refused("locking memory", Locked == MAP_FAILED ? -1 : 0, 0)});
}

// A call of another ABI of the processor: the shut-in kills the process, so
// that surviving it is a failure; free, the call goes through (i386) or the
// kernel may lack the ABI (x32).
#if defined(__x86_64__)
long I386GetPid() {
    long Result = 20; // getpid in the i386 table
    asm volatile("int $0x80" : "+a"(Result) : : "memory");
    return Result;
}

int ForeignAbi(const std::string& Abi) {
    if (Abi == "i386") {
        const long Pid = I386GetPid();
        return !Free ? Fail("the i386 call went through") : Pid == getpid() ? Held : Lacking;
    }
    syscall(0x40000000 | SYS_getpid);
    return Free ? Held : Fail("the x32 call went through");
}
#else
int ForeignAbi(const std::string&) {
    return Lacking;
}
#endif

// Prints the size and the top-left pixel of the picture read by Qt.
int Picture(const QByteArray& Data, const std::string& Format) {
    QBuffer Buffer;
    Buffer.setData(Data);
    QImageReader Reader(&Buffer, QByteArray::fromStdString(Format));
    QImage Image;
    if (!Reader.read(&Image)) {
        return Fail("Qt cannot read it: " + Reader.errorString().toStdString());
    }
    const QRgb Pixel = Image.pixel(0, 0);
    std::printf("%d %d %d %d %d\n", Image.width(), Image.height(), qRed(Pixel), qGreen(Pixel),
                qBlue(Pixel));
    return Held;
}

// Draws an SVG document with librsvg, as the helper draws a converted
// metafile (its text through pango and fontconfig), and prints a digest of
// the pixels.
int Svg(const QByteArray& Data) {
    GError* Error = nullptr;
    RsvgHandle* const Handle = rsvg_handle_new_from_data(
        reinterpret_cast<const guint8*>(Data.constData()), gsize(Data.size()), &Error);
    if (Handle == nullptr) {
        return Fail(Error->message);
    }
    cairo_surface_t* const Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240, 60);
    cairo_t* const Cairo = cairo_create(Surface);
    const RsvgRectangle Viewport{0, 0, 240, 60};
    const bool Drawn = rsvg_handle_render_document(Handle, Cairo, &Viewport, &Error);
    cairo_surface_flush(Surface);
    const QByteArray Pixels(reinterpret_cast<const char*>(cairo_image_surface_get_data(Surface)),
                            cairo_image_surface_get_stride(Surface) * 60);
    cairo_destroy(Cairo);
    cairo_surface_destroy(Surface);
    g_object_unref(Handle);
    if (!Drawn) {
        return Fail(Error->message);
    }
    std::printf("%d %s\n", int(Pixels.count('\0') < Pixels.size()),
                QCryptographicHash::hash(Pixels, QCryptographicHash::Sha1).toHex().constData());
    return Held;
}

// Prints the files fontconfig matches for "sans" and for "Tahoma" once
// Wine's Tahoma is added, as the program adds it, and checks they read.
int Fonts() {
    FcConfig* const Config = FcInitLoadConfigAndFonts();
    if (Config == nullptr) {
        return Fail("fontconfig did not start");
    }
    const char Tahoma[] = "/usr/share/wine/fonts/tahoma.ttf";
    FcConfigAppFontAddFile(Config, reinterpret_cast<const FcChar8*>(Tahoma));
    int Result = Held;
    for (const char* Family : {"sans", "Tahoma"}) {
        FcPattern* const Pattern = FcNameParse(reinterpret_cast<const FcChar8*>(Family));
        FcConfigSubstitute(Config, Pattern, FcMatchPattern);
        FcDefaultSubstitute(Pattern);
        FcResult Matched = FcResultNoMatch;
        FcPattern* const Font = FcFontMatch(Config, Pattern, &Matched);
        FcChar8* File = nullptr;
        if (Font == nullptr || FcPatternGetString(Font, FC_FILE, 0, &File) != FcResultMatch) {
            Result = Fail(std::string("no font for ") + Family);
        } else {
            std::printf("%s %s\n", Family, reinterpret_cast<const char*>(File));
            Result |= Read(reinterpret_cast<const char*>(File));
        }
        if (Font != nullptr) {
            FcPatternDestroy(Font);
        }
        FcPatternDestroy(Pattern);
    }
    FcConfigDestroy(Config);
    return Result;
}

// The kernel, for this process, answers as one without Landlock.
bool HideLandlock() {
    sock_filter Filter[] = {
        {BPF_LD | BPF_W | BPF_ABS, 0, 0, offsetof(seccomp_data, nr)},
        {BPF_JMP | BPF_JEQ | BPF_K, 0, 1, SYS_landlock_create_ruleset},
        {BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ERRNO | ENOSYS},
        {BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ALLOW},
    };
    sock_fprog Program{sizeof Filter / sizeof Filter[0], Filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &Program) == 0;
}

const char* StateName(TShutIn State) {
    switch (State) {
    case TShutIn::Full:
        return "full";
    case TShutIn::LimitsOnly:
        return "limits only";
    case TShutIn::Failed:
        break;
    }
    return "failed";
}

// A process of the same user started before the shut-in, as a child so that
// it may be traced; it leaves when the probe does, as its end of the pipe
// closes.
pid_t StartSibling() {
    int Pipe[2];
    if (pipe(Pipe) != 0) {
        return -1;
    }
    const pid_t Child = fork();
    if (Child == 0) {
        close(Pipe[1]);
        char Byte = 0;
        _exit(int(read(Pipe[0], &Byte, 1)));
    }
    close(Pipe[0]);
    return Child;
}

} // namespace

int main(int argc, char** argv) {
    const std::string Mode = argc > 1 && argv[1][0] == '-' ? argv[1] : "";
    const int First = Mode.empty() ? 1 : 2;
    const std::string Check = argc > First ? argv[First] : "";
    const std::string Argument = argc > First + 1 ? argv[First + 1] : "";
    Free = Mode == "--free";
    LandlockAlone = Mode == "--landlock-alone";
    const QByteArray Input =
        Check == "picture" || Check == "svg"
            ? QByteArray::fromStdString(std::string{std::istreambuf_iterator<char>(std::cin),
                                                    std::istreambuf_iterator<char>()})
            : QByteArray();
    // What the checks reach is opened or started before the shut-in, as the
    // helper's program and its siblings are there before it.
    const pid_t Sibling = Check == "sibling" || Check == "everyone" ? StartSibling() : 0;
    const pid_t Parent = getppid();
    const int Uts = Check == "namespaces" ? open("/proc/self/ns/uts", O_RDONLY | O_CLOEXEC) : -1;
    const rlimit NoLocking{0, 0};
    if (Check == "capabilities" && setrlimit(RLIMIT_MEMLOCK, &NoLocking) != 0) {
        return 2;
    }
    const std::map<std::string, std::function<int()>> WithFiles = {
        {"denied", [&] { return Denied(Argument); }},
    };
    const std::map<std::string, std::function<int()>> Always = {
        {"read", [&] { return Read(Argument); }},
        {"create", [&] { return Create(Argument); }},
        {"change", [&] { return Change(Argument); }},
        {"exec", Exec},
        {"execveat", ExecAt},
        {"fork", Fork},
        {"thread", Thread},
        {"self", Self},
        {"sibling", [&] { return Reach(Sibling, true); }},
        {"parent", [&] { return Reach(Parent, false); }},
        {"everyone", [&] { return SignalAll(Sibling); }},
        {"memory", Memory},
        {"keyring", Keyring},
        {"kernel", Kernel},
        {"namespaces", [&] { return Namespaces(Uts, Argument); }},
        {"network", Network},
        {"capabilities", Capabilities},
        {"abi", [&] { return ForeignAbi(Argument); }},
        {"picture", [&] { return Picture(Input, Argument); }},
        {"fonts", Fonts},
        {"svg", [&] { return Svg(Input); }},
    };
    const bool NeedsLandlock = WithFiles.count(Check) != 0;
    if ((!NeedsLandlock && Always.count(Check) == 0) ||
        (Mode != "" && Mode != "--free" && Mode != "--no-landlock" && Mode != "--landlock-alone") ||
        (Mode == "--no-landlock" && !HideLandlock())) {
        std::fprintf(stderr, "usage: shutin_probe [--free | --no-landlock | --landlock-alone] "
                             "CHECK [ARGUMENT]\n");
        return 2;
    }
    if (LandlockAlone) {
        const TLandlock Files = prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
                                    ? RestrictToDecoderFiles()
                                    : TLandlock::Failed;
        std::printf("%s\n", Files == TLandlock::Applied ? "landlock alone" : "failed");
        std::fflush(stdout);
        if (Files != TLandlock::Applied) {
            return Files == TLandlock::Failed ? 2 : Lacking;
        }
        return NeedsLandlock ? WithFiles.at(Check)() : Always.at(Check)();
    }
    const TShutIn State = Free ? TShutIn::Full : ShutInForDecoding();
    std::printf("%s\n", StateName(State));
    std::fflush(stdout);
    if (State == TShutIn::Failed) {
        return 2;
    }
    if (NeedsLandlock && State != TShutIn::Full) {
        return Lacking;
    }
    return NeedsLandlock ? WithFiles.at(Check)() : Always.at(Check)();
}
