// shutin_probe [--free | --no-landlock] CHECK [ARGUMENT]: shuts itself in
// as the picture helper does, then tries one thing and tells whether the
// shut-in held it back or let it through as it should. --free skips the
// shut-in, to show that each check can fail; --no-landlock shuts in as on a
// kernel without Landlock. What a check decodes comes on standard input, read
// before the shut-in, as the helper reads its file.
// Exit status: 0 as it should, 1 not (why on standard error), 2 wrong use or
// the shut-in failed, 77 the check needs Landlock rules this kernel lacks.

#include "ShutIn.h"

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <cerrno>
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
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <map>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int Held = 0;
constexpr int Broken = 1;

int Fail(const std::string& What) {
    std::fprintf(stderr, "%s\n", What.c_str());
    return Broken;
}

// The error of a call that must fail, as text: "succeeded" when it did not.
std::string Outcome(long Result) {
    return Result >= 0 ? "succeeded" : std::strerror(errno);
}

std::string Expect(const std::string& Call, long Result, int Errno) {
    const std::string Seen = Outcome(Result);
    return Seen == std::strerror(Errno)
               ? std::string()
               : Call + ": " + Seen + " instead of " + std::strerror(Errno);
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
    return AllHeld({Expect("open " + Path, open(Path.c_str(), O_RDONLY | O_CLOEXEC), EACCES)});
}

int Create(const std::string& Folder) {
    const std::string New = Folder + "/new";
    return AllHeld({
        Expect("create", open(New.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666), EACCES),
        Expect("mkdir", mkdir(New.c_str(), 0777), EACCES),
        Expect("symlink", symlink("/usr", New.c_str()), EACCES),
        Expect("mkfifo", mkfifo(New.c_str(), 0666), EACCES),
    });
}

int Change(const std::string& File) {
    const std::string Other = File + ".renamed";
    return AllHeld({
        Expect("open for writing", open(File.c_str(), O_WRONLY | O_CLOEXEC), EACCES),
        Expect("open to append", open(File.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC), EACCES),
        Expect("truncate", truncate(File.c_str(), 0), EACCES),
        Expect("unlink", unlink(File.c_str()), EACCES),
        Expect("rename", rename(File.c_str(), Other.c_str()), EACCES),
        Expect("link", link(File.c_str(), Other.c_str()), EACCES),
    });
}

// Should the program run, its status 1 reports it.
int Exec() {
    char False[] = "/bin/false";
    char* const Arguments[] = {False, nullptr};
    return AllHeld({
        Expect("execve", execve(False, Arguments, environ), EPERM),
        Expect("execveat", syscall(SYS_execveat, AT_FDCWD, False, Arguments, environ, 0), EPERM),
    });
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
        Expect("fork", Started(fork()), EPERM),
        Expect("fork call", Started(syscall(SYS_fork)), EPERM),
        Expect("vfork", VforkChild(), EPERM),
        Expect("clone3", syscall(SYS_clone3, nullptr, 0), ENOSYS),
        // Refused by clone3 or by clone, as libc tries them.
        Spawned == 0 ? "posix_spawn succeeded" : "",
    });
}

int Thread() {
    bool Ran = false;
    std::thread Worker([&Ran] { Ran = true; });
    Worker.join();
    return Ran ? Held : Fail("the thread did not run");
}

int Network() {
    return AllHeld({
        Expect("TCP socket", socket(AF_INET, SOCK_STREAM, 0), EPERM),
        Expect("TCP/IPv6 socket", socket(AF_INET6, SOCK_STREAM, 0), EPERM),
        Expect("UDP socket", socket(AF_INET, SOCK_DGRAM, 0), EPERM),
        Expect("local socket", socket(AF_UNIX, SOCK_STREAM, 0), EPERM),
    });
}

int Capabilities() {
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &Header, Data) != 0) {
        return Fail(std::string("capget: ") + std::strerror(errno));
    }
    for (const auto& Set : Data) {
        if (Set.effective != 0 || Set.permitted != 0 || Set.inheritable != 0) {
            return Fail("capabilities left");
        }
    }
    return Held;
}

// A process of the same user started before the shut-in; it leaves when
// the probe does, as its end of the pipe closes.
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

int Signal(pid_t Sibling) {
    if (syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) < 6) {
        return 77;
    }
    if (Sibling < 0) {
        return Fail("no process to signal");
    }
    return AllHeld({Expect("signal to a process outside", kill(Sibling, SIGTERM), EPERM)});
}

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

} // namespace

int main(int argc, char** argv) {
    const std::string Mode = argc > 1 && argv[1][0] == '-' ? argv[1] : "";
    const int First = Mode.empty() ? 1 : 2;
    const std::string Check = argc > First ? argv[First] : "";
    const std::string Argument = argc > First + 1 ? argv[First + 1] : "";
    const QByteArray Input =
        Check == "picture" || Check == "svg"
            ? QByteArray::fromStdString(std::string{std::istreambuf_iterator<char>(std::cin),
                                                    std::istreambuf_iterator<char>()})
            : QByteArray();
    const pid_t Sibling = Check == "signal" ? StartSibling() : 0;
    const std::map<std::string, std::function<int()>> WithFiles = {
        {"denied", [&] { return Denied(Argument); }},
        {"create", [&] { return Create(Argument); }},
        {"change", [&] { return Change(Argument); }},
        {"signal", [&] { return Signal(Sibling); }},
    };
    const std::map<std::string, std::function<int()>> Always = {
        {"read", [&] { return Read(Argument); }},
        {"exec", Exec},
        {"fork", Fork},
        {"thread", Thread},
        {"network", Network},
        {"capabilities", Capabilities},
        {"picture", [&] { return Picture(Input, Argument); }},
        {"fonts", Fonts},
        {"svg", [&] { return Svg(Input); }},
    };
    const bool NeedsLandlock = WithFiles.count(Check) != 0;
    if ((!NeedsLandlock && Always.count(Check) == 0) ||
        (Mode != "" && Mode != "--free" && Mode != "--no-landlock") ||
        (Mode == "--no-landlock" && !HideLandlock())) {
        std::fprintf(stderr, "usage: shutin_probe [--free | --no-landlock] CHECK [ARGUMENT]\n");
        return 2;
    }
    const TShutIn State = Mode == "--free" ? TShutIn::Full : ShutInForDecoding();
    std::printf("%s\n", StateName(State));
    if (State == TShutIn::Failed) {
        return 2;
    }
    if (NeedsLandlock && State != TShutIn::Full) {
        return 77;
    }
    return NeedsLandlock ? WithFiles.at(Check)() : Always.at(Check)();
}
