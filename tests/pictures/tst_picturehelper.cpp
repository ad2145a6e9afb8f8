// The helper process seen from the program: its limits, and every way it can
// fail ending in a clear message with the previous picture kept.

#include "MetafileSamples.h"
#include "core/Exceptions.h"
#include "pictures/Picture.h"
#include "pictures/PictureHelper.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <seccomp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString Damaged = QStringLiteral("Le fichier image picture.png est endommagé ou illisible.");

// Limits low enough that a test does not wait out the real ones.
TPictureHelperLimits TestLimits() {
    TPictureHelperLimits Limits = DefaultPictureHelperLimits();
    Limits.ProcessorSeconds = 1;
    Limits.WallMilliseconds = 1500;
    Limits.OutputBytes = 1 << 20;
    return Limits;
}

QImage Decode(const QByteArray& Input) {
    TPictureDecoding Decoding(QStringLiteral("picture.png"), "png", Input);
    return Decoding.Take();
}

QString Failure(const QByteArray& Input) {
    try {
        Decode(Input);
    } catch (const EInvalidGraphic& Error) {
        return Error.Message();
    }
    return QString();
}

// The warnings logged while it lives.
class TWarnings {
public:
    TWarnings() : FPrevious(qInstallMessageHandler(Keep)) { Seen().clear(); }
    ~TWarnings() { qInstallMessageHandler(FPrevious); }
    TWarnings(const TWarnings&) = delete;
    TWarnings& operator=(const TWarnings&) = delete;
    QString All() const { return Seen().join(u'\n'); }

private:
    static QStringList& Seen() {
        static QStringList List;
        return List;
    }
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& Message) {
        Seen().append(Message);
    }
    QtMessageHandler FPrevious;
};

// Decodes Mode with the fake helper in a child process where close_range
// fails as on a kernel that lacks it, and listing a folder fails too unless
// CanList; gives the message and the warnings, or what went wrong.
QString DecodeWithoutCloseRange(const QByteArray& Mode, bool CanList) {
    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0)
        return QStringLiteral("no pipe");
    const pid_t Child = fork();
    if (Child == 0) {
        const scmp_filter_ctx Filter = seccomp_init(SCMP_ACT_ALLOW);
        if (Filter == nullptr ||
            seccomp_rule_add(Filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(close_range), 0) != 0 ||
            (!CanList &&
             seccomp_rule_add(Filter, SCMP_ACT_ERRNO(EIO), SCMP_SYS(getdents64), 0) != 0) ||
            seccomp_load(Filter) != 0)
            _exit(2);
        const TWarnings Warnings;
        const QString Message = Failure(Mode);
        const QByteArray Seen = (Message + u'\n' + Warnings.All()).toUtf8();
        _exit(::write(Pipe[1], Seen.constData(), size_t(Seen.size())) == Seen.size() ? 0 : 3);
    }
    ::close(Pipe[1]);
    QByteArray Seen;
    char Block[4096];
    for (ssize_t Got; (Got = ::read(Pipe[0], Block, sizeof Block)) > 0;)
        Seen.append(Block, Got);
    ::close(Pipe[0]);
    int Status = 0;
    if (Child < 0 || waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) ||
        WEXITSTATUS(Status) != 0)
        return QStringLiteral("the child failed");
    return QString::fromUtf8(Seen);
}

// A descriptor without close-on-exec, as a launcher may leave one: a file
// at 50 or above, for the rest of the test.
int LeaveDescriptorOpen(const QString& Path) {
    const int Open = ::open(qPrintable(Path), O_RDONLY);
    const int Left = ::fcntl(Open, F_DUPFD, 50);
    ::close(Open);
    return Left;
}

} // namespace

class TestPictureHelper : public QObject {
    Q_OBJECT
private slots:
    void init() {
        SetPictureHelperForTests(QStringLiteral(FAKE_PICTURE_HELPER));
        SetPictureHelperLimitsForTests(TestLimits());
    }
    void cleanupTestCase() {
        SetPictureHelperForTests(QString());
        SetPictureHelperLimitsForTests(DefaultPictureHelperLimits());
    }

    // The limits reach the helper, and its error output the warning log.
    void runsUnderLimitsAndLogsItsErrors() {
        const TPictureHelperLimits Limits = TestLimits();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("picture\\.png.*limits %1 %2 %3$")
                                                    .arg(Limits.AddressSpaceBytes)
                                                    .arg(Limits.ProcessorSeconds)
                                                    .arg(Limits.OutputBytes)));
        QCOMPARE(Failure("limits"), Damaged);
    }

    void realLimitsBoundTheHelper() {
        const TPictureHelperLimits Limits = DefaultPictureHelperLimits();
        QCOMPARE(Limits.AddressSpaceBytes, qint64(512) * 1024 * 1024);
        QCOMPARE(Limits.ProcessorSeconds, 5);
        QCOMPARE(Limits.WallMilliseconds, 10000);
        // The largest picture allowed fits, with its header.
        QCOMPARE(Limits.OutputBytes, qint64(24) + qint64(40000000) * 4);
    }

    void failuresGiveTheDamagedMessage_data() {
        QTest::addColumn<QByteArray>("Mode");
        QTest::newRow("crash") << QByteArray("crash");
        QTest::newRow("processor time") << QByteArray("spin");
        QTest::newRow("wall-clock time") << QByteArray("sleep");
        QTest::newRow("endless output") << QByteArray("flood");
        QTest::newRow("damaged content") << QByteArray("damaged");
        QTest::newRow("a pixel missing") << QByteArray("short");
        QTest::newRow("a pixel too many") << QByteArray("long");
    }
    void failuresGiveTheDamagedMessage() {
        QFETCH(QByteArray, Mode);
        // A helper that never ends is stopped at its wall-time limit.
        QCOMPARE(Failure(Mode), Damaged);
    }

    // A launcher may leave descriptors open without close-on-exec: the
    // helper holds none of them, with close_range or, where the kernel
    // lacks it, through /proc/self/fd.
    void helperHoldsOnlyStandardDescriptors() {
        QTemporaryDir Dir;
        QFile Secret(Dir.filePath(QStringLiteral("secret")));
        QVERIFY(Secret.open(QIODevice::WriteOnly));
        Secret.close();
        const int Inherited = LeaveDescriptorOpen(Secret.fileName());
        QVERIFY(Inherited >= 50);
        QCOMPARE(::fcntl(Inherited, F_GETFD), 0);
        const QString Logged = QStringLiteral("%1\nvorlex-picture failed on picture.png (exit "
                                              "status 1): descriptors 0 1 2")
                                   .arg(Damaged);
        const TWarnings Warnings;
        const QString Message = Failure("descriptors");
        const QString WithoutCloseRange = DecodeWithoutCloseRange("descriptors", true);
        ::close(Inherited);
        QCOMPARE(Message + u'\n' + Warnings.All(), Logged);
        QCOMPARE(WithoutCloseRange, Logged);
    }

    // A step of the child that fails (here: no close_range, and the list of
    // descriptors unreadable) ends it before the helper runs, which would
    // otherwise answer a sound picture holding a descriptor of the program.
    void unpreparedChildStopsTheHelper() {
        QCOMPARE(DecodeWithoutCloseRange("picture", false),
                 QStringLiteral("%1\nvorlex-picture failed on picture.png (exit status 127): not "
                                "started: its descriptors or limits could not be set")
                     .arg(Damaged));
    }

    // Fontconfig's settings, the user's folders and the locale reach the
    // helper; nothing else of the program's environment.
    void helperGetsAMinimalEnvironment() {
        const QList<QPair<QByteArray, QByteArray>> Set = {
            {"LC_TIME", "fr_FR.UTF-8"},      {"FONTCONFIG_FILE", "/etc/fonts/fonts.conf"},
            {"HOME", "/home/somebody"},      {"PATH", "/usr/bin:/bin"},
            {"LD_LIBRARY_PATH", "/opt/lib"}, {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/bus"},
            {"VORLEX_SECRET", "1"}};
        QList<QPair<QByteArray, QByteArray>> Before;
        for (const auto& [Name, Value] : Set) {
            Before.append({Name, qgetenv(Name.constData())});
            qputenv(Name.constData(), Value);
        }
        const TWarnings Warnings;
        const QString Message = Failure("environment");
        for (const auto& [Name, Value] : Before) {
            if (Value.isNull())
                qunsetenv(Name.constData());
            else
                qputenv(Name.constData(), Value);
        }
        QCOMPARE(Message, Damaged);
        const qsizetype Start = Warnings.All().indexOf(QStringLiteral("): environment"));
        QVERIFY2(Start >= 0, qPrintable(Warnings.All()));
        const QStringList Names = Warnings.All().mid(Start + 15).split(u' ');
        for (const char* Kept : {"LC_TIME", "FONTCONFIG_FILE", "HOME"})
            QVERIFY2(Names.contains(QLatin1String(Kept)), Kept);
        for (const char* Dropped :
             {"PATH", "LD_LIBRARY_PATH", "DBUS_SESSION_BUS_ADDRESS", "VORLEX_SECRET"})
            QVERIFY2(!Names.contains(QLatin1String(Dropped)), Dropped);
    }

    // What the helper writes reaches the log with its control characters
    // written out: a decoder cannot drive the terminal that shows the log.
    void errorOutputIsLoggedWithoutControlCharacters() {
        const TWarnings Warnings;
        QCOMPARE(Failure("escapes"), Damaged);
        QCOMPARE(
            Warnings.All(),
            QStringLiteral("vorlex-picture failed on picture.png (exit status 1): "
                           "\\x{1b}]0;title\\x{7}\\x{1b}[2Jred\\x{d}\n\\x{9b}1m\\x{202e}end\tok"));
    }

    void soundAnswerGivesThePicture() {
        const QImage Image = Decode("picture");
        QCOMPARE(Image.size(), QSize(2, 1));
        QCOMPARE(Image.pixel(1, 0), qRgb(255, 0, 0));
    }

    void tooLargeNamesTheSize() {
        QCOMPARE(Failure("large"),
                 QStringLiteral("L'image picture.png est trop grande (30000 x 20 pixels)."));
    }

    void unusableHelperIsNamed() {
        QTemporaryDir Dir;
        const QString Absent = Dir.filePath(QStringLiteral("vorlex-picture"));
        SetPictureHelperForTests(Absent);
        QCOMPARE(
            Failure("picture"),
            QStringLiteral("Impossible de lire les images PNG : programme %1 absent.").arg(Absent));
        QFile Plain(Absent);
        QVERIFY(Plain.open(QIODevice::WriteOnly));
        Plain.close();
        QCOMPARE(Failure("picture"),
                 QStringLiteral("Impossible de lire les images PNG : programme %1 non exécutable.")
                     .arg(Absent));
    }

    // A picture the helper fails on leaves the previous one in place.
    void failedDrawingKeepsThePicture() {
        QTemporaryDir Dir;
        const QString Wmf = Dir.filePath(QStringLiteral("picture.wmf"));
        QFile File(Wmf);
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write(MakeWindowsMetafile(40, 30, Qt::red));
        File.close();
        TPicture Picture;
        SetPictureHelperForTests(QStringLiteral(VORLEX_PICTURE_HELPER));
        Picture.LoadFromFile(Wmf);
        const QImage Before = Picture.Image();
        QCOMPARE(Before.size(), QSize(40, 30));

        SetPictureHelperForTests(QStringLiteral(FAKE_PICTURE_HELPER));
        QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, Picture.LoadFromFile(Wmf));
        QCOMPARE(Picture.Image(), Before);
    }

    // A picture started ahead is taken by the load of the same name, and
    // only by it.
    void prefetchedPictureIsTaken() {
        QTemporaryDir Dir;
        const QString Png = Dir.filePath(QStringLiteral("picture.png"));
        QFile File(Png);
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write("picture");
        File.close();
        PrefetchPicture(Png);
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write("damaged");
        File.close();
        TPicture Picture;
        Picture.LoadFromFile(Png);
        QCOMPARE(Picture.Image().size(), QSize(2, 1));
        // Taken once: the next load decodes the file as it now is.
        QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, Picture.LoadFromFile(Png));
    }
};

QTEST_GUILESS_MAIN(TestPictureHelper)
#include "tst_picturehelper.moc"
