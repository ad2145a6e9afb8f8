/*
 * Runs the metafile helper as a child process. It writes the picture to the helper's standard
 * input and collects standard output under a wall-time and a size limit. Each kind of failure
 * becomes EInvalidGraphic. Before exec, LimitChild caps the child's address space and processor
 * time and turns off core dumps. Exit code 3 means the picture is too large, and the output then
 * holds its width and height.
 */
#include "pictures/MetafileHelper.h"

#include "core/Exceptions.h"
#include "core/ProgramPath.h"
#include "pictures/PictureFile.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSize>
#include <optional>

#include <sys/resource.h>

namespace {

constexpr rlim_t MaxAddressSpace = rlim_t(512) * 1024 * 1024;
constexpr rlim_t MaxProcessorSeconds = 5;
constexpr int MaxWallMilliseconds = 10000;
constexpr qsizetype MaxOutputBytes = qsizetype(128) * 1024 * 1024;
constexpr int TooLargeExit = 3;

// Empty unless a test has set a path.
QString& HelperForTests() {
    static QString Path;
    return Path;
}

QString HelperPath() {
    if (!HelperForTests().isEmpty())
        return HelperForTests();
    return ProgramFolder() + QStringLiteral("vorlex-metafile");
}

// Runs in the child between fork and exec: only async-signal-safe calls.
void LimitChild() {
    const rlimit Memory{MaxAddressSpace, MaxAddressSpace};
    const rlimit Processor{MaxProcessorSeconds, MaxProcessorSeconds};
    const rlimit NoCore{0, 0};
    setrlimit(RLIMIT_AS, &Memory);
    setrlimit(RLIMIT_CPU, &Processor);
    setrlimit(RLIMIT_CORE, &NoCore);
}

void Stop(QProcess& Helper) {
    Helper.kill();
    // The wait after kill has no timeout, so the child has ended before the caller raises and the
    // QProcess goes out of scope.
    Helper.waitForFinished(-1);
}

// The helper's whole output, or nothing when it outlives the deadline or
// writes more than it may.
std::optional<QByteArray> Collect(QProcess& Helper) {
    const QDeadlineTimer Deadline(MaxWallMilliseconds);
    QByteArray Output;
    for (;;) {
        const bool Running = Helper.state() != QProcess::NotRunning;
        if (Running)
            Helper.waitForReadyRead(int(qMax<qint64>(Deadline.remainingTime(), 1)));
        // Output is also read after the process has stopped, so bytes written just before exit are
        // not lost.
        Output += Helper.readAllStandardOutput();
        if (Output.size() > MaxOutputBytes || (Running && Deadline.hasExpired())) {
            Stop(Helper);
            return std::nullopt;
        }
        // Tested after the read: the loop ends only once a pass has drained the output of a
        // stopped process.
        if (!Running)
            return Output;
    }
}

void RaiseTooLarge(const QString& FileName, const QByteArray& Output) {
    const QList<QByteArray> Sides = Output.split(' ');
    bool WidthRead = false;
    bool HeightRead = false;
    // For example, output "40000 300" gives 40000 x 300, and CheckPictureSize raises the too-large
    // message when that exceeds the picture limits.
    const QSize Size(Sides.value(0).toInt(&WidthRead), Sides.value(1).toInt(&HeightRead));
    if (Sides.size() == 2 && WidthRead && HeightRead)
        CheckPictureSize(FileName, Size);
    // A size within the limits, or none: the helper's answer is not sound.
    RaiseDamagedPicture(FileName);
}

} // namespace

QByteArray RunMetafileHelper(const QString& FileName, const QString& Kind,
                             const QStringList& Arguments, const QByteArray& Data) {
    const QString Path = HelperPath();
    // A missing helper gets its own message naming the format, not the damaged-picture one.
    if (!QFileInfo(Path).isExecutable()) {
        throw EInvalidGraphic(
            QStringLiteral("Impossible de lire les images %1 : programme %2 absent.")
                .arg(Kind, Path));
    }
    QProcess Helper;
    Helper.setProgram(Path);
    Helper.setArguments(Arguments);
    Helper.setChildProcessModifier(LimitChild);
    // Standard error is discarded rather than buffered in this process.
    Helper.setStandardErrorFile(QProcess::nullDevice());
    Helper.start();
    if (!Helper.waitForStarted(MaxWallMilliseconds)) {
        Stop(Helper);
        RaiseDamagedPicture(FileName);
    }
    Helper.write(Data);
    // Closing standard input marks the end of the data; a helper reading to end of file would
    // otherwise wait until the wall deadline.
    Helper.closeWriteChannel();
    const std::optional<QByteArray> Output = Collect(Helper);
    // A kill, a crash or the signal sent at the processor-time limit is an abnormal exit, reported
    // as a damaged picture.
    if (!Output || Helper.exitStatus() != QProcess::NormalExit)
        RaiseDamagedPicture(FileName);
    if (Helper.exitCode() == TooLargeExit)
        RaiseTooLarge(FileName, *Output);
    // Empty output with exit code 0 is refused too, so callers always receive some bytes.
    if (Helper.exitCode() != 0 || Output->isEmpty())
        RaiseDamagedPicture(FileName);
    return *Output;
}

void SetMetafileHelperForTests(const QString& Path) {
    HelperForTests() = Path;
}
