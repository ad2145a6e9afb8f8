#include "pictures/PictureHelper.h"

#include "core/Exceptions.h"
#include "core/ProgramPath.h"
#include "pictures/PictureAnswer.h"
#include "pictures/PictureAnswerReader.h"
#include "pictures/PictureFile.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtDebug>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What reaches the warning log of a helper's error output.
constexpr qint64 DiagnosticBytes = 4096;
// How long a helper that was killed may take to be reaped.
constexpr int StopMilliseconds = 2000;
// The exit status of a child that could not be made ready for the helper.
constexpr int NotPrepared = 127;

QString& HelperForTests() {
    static QString Path;
    return Path;
}

TPictureHelperLimits& Limits() {
    static TPictureHelperLimits Current = DefaultPictureHelperLimits();
    return Current;
}

QString HelperPath() {
    if (!HelperForTests().isEmpty())
        return HelperForTests();
    return ProgramFolder() + QStringLiteral("vorlex-picture");
}

[[noreturn]] void RaiseHelperUnusable(const QByteArray& Format, const QString& Path,
                                      const QString& Reason) {
    throw EInvalidGraphic(QStringLiteral("Impossible de lire les images %1 : programme %2 %3.")
                              .arg(QString::fromLatin1(Format.toUpper()), Path, Reason));
}

// A file in memory only, closed on exec: the helper's input, answer and
// error output, so that it runs to its end without the program reading a
// pipe, and its output is bounded by the file-size limit.
class TMemoryFile {
public:
    TMemoryFile() : FFd(memfd_create("vorlex-picture", MFD_CLOEXEC)) {}
    ~TMemoryFile() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;

    int Fd() const { return FFd; }

    bool WriteAll(const QByteArray& Data) const {
        qint64 Done = 0;
        while (Done < Data.size()) {
            const ssize_t Written =
                ::pwrite(FFd, Data.constData() + Done, size_t(Data.size() - Done), off_t(Done));
            if (Written < 0 && errno == EINTR)
                continue;
            if (Written <= 0)
                return false;
            Done += Written;
        }
        return true;
    }

    qint64 Size() const {
        struct stat Status {};
        return ::fstat(FFd, &Status) == 0 ? qint64(Status.st_size) : -1;
    }

    bool Read(qint64 Pos, char* Out, qint64 Bytes) const {
        while (Bytes > 0) {
            const ssize_t Got = ::pread(FFd, Out, size_t(Bytes), off_t(Pos));
            if (Got < 0 && errno == EINTR)
                continue;
            if (Got <= 0)
                return false;
            Out += Got;
            Pos += Got;
            Bytes -= Got;
        }
        return true;
    }

private:
    int FFd;
};

// What the helper keeps of the program's environment: fontconfig's settings,
// the user's folders (the font cache lies there), the locale (pango picks
// fonts by the text's language) and the sanitizers' options. The search
// path, the loader's variables, the display and the session bus stay
// behind: the helper starts no program and reaches nothing.
QProcessEnvironment HelperEnvironment() {
    const QProcessEnvironment All = QProcessEnvironment::systemEnvironment();
    const QStringList Kept = {QStringLiteral("HOME"),
                              QStringLiteral("XDG_CACHE_HOME"),
                              QStringLiteral("XDG_CONFIG_HOME"),
                              QStringLiteral("XDG_DATA_HOME"),
                              QStringLiteral("LANG"),
                              QStringLiteral("LANGUAGE"),
                              QStringLiteral("ASAN_OPTIONS"),
                              QStringLiteral("LSAN_OPTIONS"),
                              QStringLiteral("UBSAN_OPTIONS")};
    QProcessEnvironment Helper;
    for (const QString& Name : All.keys()) {
        if (Kept.contains(Name) || Name.startsWith(QLatin1String("LC_")) ||
            Name.startsWith(QLatin1String("FONTCONFIG_")))
            Helper.insert(Name, All.value(Name));
    }
    return Helper;
}

// Value as the limit of Resource, or the program's own where that is lower
// already (the program may run under a smaller address space).
rlimit HelperLimit(decltype(RLIMIT_AS) Resource, qint64 Value) {
    rlimit Own{RLIM_INFINITY, RLIM_INFINITY};
    getrlimit(Resource, &Own);
    const rlim_t Bound = qMin(Own.rlim_max, rlim_t(Value));
    return rlimit{Bound, Bound};
}

// Where close_range lacks CLOSE_RANGE_CLOEXEC (Linux before 5.11): through
// /proc/self/fd, in a frame of its own, as the child may run on a stack of
// a few kilobytes.
[[gnu::noinline]] bool CloseOnExecThroughProc() {
    const int Folder = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Folder < 0)
        return false;
    alignas(dirent64) char Buffer[256];
    ssize_t Got = 0;
    bool Marked = true;
    while (Marked && (Got = ::getdents64(Folder, Buffer, sizeof Buffer)) > 0) {
        for (ssize_t Pos = 0; Marked && Pos < Got;) {
            const auto* Entry = reinterpret_cast<const dirent64*>(Buffer + Pos);
            Pos += Entry->d_reclen;
            int Fd = 0;
            const char* Digit = Entry->d_name;
            for (; *Digit >= '0' && *Digit <= '9'; ++Digit)
                Fd = Fd * 10 + (*Digit - '0');
            if (*Digit == '\0' && Digit != Entry->d_name && Fd > STDERR_FILENO && Fd != Folder)
                Marked = ::fcntl(Fd, F_SETFD, FD_CLOEXEC) == 0;
        }
    }
    ::close(Folder);
    return Marked && Got == 0;
}

// Marks every descriptor above the standard ones close-on-exec, so that the
// helper starts with 0, 1 and 2 only, whatever the program was started with
// (Qt's pipe that reports the start stays usable until the exec). Only
// async-signal-safe calls: it runs between fork and exec.
bool CloseOnExecAboveStandard() {
    return ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0 ||
           CloseOnExecThroughProc();
}

// A decoder's error output as text for the log, its control characters
// (terminal escapes among them) and invisible format marks (direction
// overrides) written out as \x{...}, so that it cannot act on the terminal
// or the log it lands in. Lines stay lines.
QString PrintableDiagnostic(const QByteArray& Output) {
    QString Shown;
    for (const QChar Char : QString::fromUtf8(Output)) {
        const bool Hidden =
            (Char.category() == QChar::Other_Control && Char != u'\n' && Char != u'\t') ||
            Char.category() == QChar::Other_Format;
        Shown += Hidden ? QStringLiteral("\\x{%1}").arg(Char.unicode(), 0, 16) : QString(Char);
    }
    return Shown;
}

} // namespace

TPictureHelperLimits DefaultPictureHelperLimits() {
    TPictureHelperLimits Default;
    Default.AddressSpaceBytes = qint64(512) * 1024 * 1024;
    Default.ProcessorSeconds = 5;
    Default.WallMilliseconds = 10000;
    Default.OutputBytes = qint64(PictureAnswerHeaderBytes) + MaxPicturePixels * 4;
    return Default;
}

struct TPictureDecoding::TState {
    QString FileName;
    TMemoryFile Input;
    TMemoryFile Answer;
    TMemoryFile Errors;
    TPictureHelperLimits Limits = ::Limits();
    // Worked out before the child starts, which should do little.
    rlimit Memory = HelperLimit(RLIMIT_AS, Limits.AddressSpaceBytes);
    rlimit Processor = HelperLimit(RLIMIT_CPU, Limits.ProcessorSeconds);
    rlimit Output = HelperLimit(RLIMIT_FSIZE, Limits.OutputBytes);
    QProcess Helper;
    QDeadlineTimer Deadline;

    // Runs in the child between fork and exec: only async-signal-safe calls,
    // and little stack. A step that fails ends the child before the helper
    // runs, which the program then sees as a failed helper.
    void Prepare() const {
        const rlimit None{0, 0};
        const bool Ready = ::dup2(Input.Fd(), STDIN_FILENO) == STDIN_FILENO &&
                           ::lseek(STDIN_FILENO, 0, SEEK_SET) == 0 &&
                           ::dup2(Answer.Fd(), STDOUT_FILENO) == STDOUT_FILENO &&
                           ::dup2(Errors.Fd(), STDERR_FILENO) == STDERR_FILENO &&
                           setrlimit(RLIMIT_AS, &Memory) == 0 &&
                           setrlimit(RLIMIT_CPU, &Processor) == 0 &&
                           setrlimit(RLIMIT_FSIZE, &Output) == 0 &&
                           setrlimit(RLIMIT_CORE, &None) == 0 && CloseOnExecAboveStandard();
        if (!Ready) {
            static const char Why[] = "not started: its descriptors or limits could not be set";
            [[maybe_unused]] const ssize_t Written = ::pwrite(Errors.Fd(), Why, sizeof Why - 1, 0);
            ::_exit(NotPrepared);
        }
    }

    void Stop() {
        if (Helper.state() == QProcess::NotRunning)
            return;
        Helper.kill();
        Helper.waitForFinished(StopMilliseconds);
    }

    // The end of the helper's error output, in the warning log.
    void LogFailure(bool Late) const {
        const qint64 Size = Errors.Size();
        const qint64 Start = qMax<qint64>(0, Size - DiagnosticBytes);
        QByteArray Tail(Size - Start, Qt::Uninitialized);
        if (!Tail.isEmpty() && !Errors.Read(Start, Tail.data(), Tail.size()))
            Tail.clear();
        const QString Ending =
            Late ? QStringLiteral("stopped after %1 ms").arg(Limits.WallMilliseconds)
            : Helper.exitStatus() == QProcess::CrashExit
                ? QStringLiteral("stopped by a signal or a limit")
                : QStringLiteral("exit status %1").arg(Helper.exitCode());
        qWarning("vorlex-picture failed on %s (%s): %s", qPrintable(FileName), qPrintable(Ending),
                 qUtf8Printable(PrintableDiagnostic(Tail)));
    }
};

TPictureDecoding::TPictureDecoding(const QString& FileName, const QByteArray& Format,
                                   const QByteArray& Data)
    : F(std::make_unique<TState>()) {
    F->FileName = FileName;
    const QString Path = HelperPath();
    const QFileInfo Helper(Path);
    if (!Helper.exists())
        RaiseHelperUnusable(Format, Path, QStringLiteral("absent"));
    if (!Helper.isFile() || !Helper.isExecutable())
        RaiseHelperUnusable(Format, Path, QStringLiteral("non exécutable"));
    if (F->Input.Fd() < 0 || F->Answer.Fd() < 0 || F->Errors.Fd() < 0 || !F->Input.WriteAll(Data))
        RaiseDamagedPicture(FileName);
    F->Helper.setProgram(Path);
    F->Helper.setArguments({QString::fromLatin1(Format), QString::number(MaxPictureSide),
                            QString::number(MaxPicturePixels)});
    F->Helper.setStandardInputFile(QProcess::nullDevice());
    F->Helper.setStandardOutputFile(QProcess::nullDevice());
    F->Helper.setStandardErrorFile(QProcess::nullDevice());
    F->Helper.setProcessEnvironment(HelperEnvironment());
    const TState* State = F.get();
    F->Helper.setChildProcessModifier([State] { State->Prepare(); });
    F->Deadline = QDeadlineTimer(F->Limits.WallMilliseconds);
    F->Helper.start();
    if (!F->Helper.waitForStarted(int(qMax<qint64>(F->Deadline.remainingTime(), 1)))) {
        F->Stop();
        RaiseDamagedPicture(FileName);
    }
}

TPictureDecoding::~TPictureDecoding() {
    F->Stop();
}

const QString& TPictureDecoding::FileName() const {
    return F->FileName;
}

QImage TPictureDecoding::Take() {
    QProcess& Helper = F->Helper;
    if (Helper.state() != QProcess::NotRunning)
        Helper.waitForFinished(int(qMax<qint64>(F->Deadline.remainingTime(), 1)));
    const bool Late = Helper.state() != QProcess::NotRunning;
    if (Late || Helper.exitStatus() != QProcess::NormalExit || Helper.exitCode() != 0) {
        F->Stop();
        F->LogFailure(Late);
        RaiseDamagedPicture(F->FileName);
    }
    const TMemoryFile& Answer = F->Answer;
    return ReadPictureAnswer(
        F->FileName, Answer.Size(),
        [&Answer](qint64 Pos, char* Out, qint64 Bytes) { return Answer.Read(Pos, Out, Bytes); });
}

void SetPictureHelperForTests(const QString& Path) {
    HelperForTests() = Path;
}

void SetPictureHelperLimitsForTests(const TPictureHelperLimits& Limits) {
    ::Limits() = Limits;
}
