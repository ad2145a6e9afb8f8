#include "pictures/PictureHelper.h"

#include "core/Exceptions.h"
#include "core/ProgramPath.h"
#include "pictures/PictureAnswer.h"
#include "pictures/PictureAnswerReader.h"
#include "pictures/PictureFile.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QtDebug>

#include <cerrno>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What reaches the warning log of a helper's error output.
constexpr qint64 DiagnosticBytes = 4096;
// How long a helper that was killed may take to be reaped.
constexpr int StopMilliseconds = 2000;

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
    QProcess Helper;
    QDeadlineTimer Deadline;

    // Runs in the child between fork and exec: only async-signal-safe calls.
    void Prepare() const {
        const rlimit Memory{rlim_t(Limits.AddressSpaceBytes), rlim_t(Limits.AddressSpaceBytes)};
        const rlimit Processor{rlim_t(Limits.ProcessorSeconds), rlim_t(Limits.ProcessorSeconds)};
        const rlimit Output{rlim_t(Limits.OutputBytes), rlim_t(Limits.OutputBytes)};
        const rlimit None{0, 0};
        ::dup2(Input.Fd(), STDIN_FILENO);
        ::lseek(STDIN_FILENO, 0, SEEK_SET);
        ::dup2(Answer.Fd(), STDOUT_FILENO);
        ::dup2(Errors.Fd(), STDERR_FILENO);
        setrlimit(RLIMIT_AS, &Memory);
        setrlimit(RLIMIT_CPU, &Processor);
        setrlimit(RLIMIT_FSIZE, &Output);
        setrlimit(RLIMIT_CORE, &None);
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
                 Tail.constData());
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
