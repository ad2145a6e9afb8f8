// The helper's shut-in, seen from a probe process that shuts itself in and
// then tries what a decoder taken over could try, as the current user and,
// when that is root, as nobody; shut in whole, by the filter alone (as on a
// kernel without Landlock) and by Landlock alone.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <dlfcn.h>
#include <linux/landlock.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int Skipped = 77;

struct TProbe {
    int Status = -1;
    int Signal = 0;   // the signal that ended it, if one did
    QByteArray State; // the shut-in's, as the probe names it
    QByteArray Out;
    QByteArray Errors;
};

bool KernelHasLandlock() {
    return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1;
}

const QByteArray ExpectedState = KernelHasLandlock() ? "full" : "limits only";

bool IsRoot() {
    return geteuid() == 0;
}

#define SKIP_UNLESS_ROOT(Needed)                                                                   \
    do {                                                                                           \
        if ((Needed) && !IsRoot())                                                                 \
            QSKIP("only root can run this check");                                                 \
    } while (false)

// Runs the probe, as nobody when asked (the caller checked it is root).
TProbe RunProbe(const QStringList& Arguments, bool AsNobody, const QByteArray& Input = {}) {
    QString Program = QStringLiteral(SHUTIN_PROBE);
    QStringList All = Arguments;
    if (AsNobody) {
        All = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", Program} + All;
        Program = QStringLiteral("setpriv");
    }
    QProcess Process;
    Process.start(Program, All);
    Process.write(Input);
    Process.closeWriteChannel();
    TProbe Result;
    if (Process.waitForFinished(30000)) {
        (Process.exitStatus() == QProcess::NormalExit ? Result.Status : Result.Signal) =
            Process.exitCode();
    }
    Result.Out = Process.readAllStandardOutput();
    const qsizetype Line = Result.Out.indexOf('\n');
    Result.State = Result.Out.left(Line);
    Result.Out.remove(0, Line + 1);
    Result.Errors = Process.readAllStandardError();
    return Result;
}

// The folder where libc was loaded from, as the loader named it: /lib, a
// link into /usr.
QString LibcPath() {
    Dl_info Info{};
    return dladdr(reinterpret_cast<void*>(&getpid), &Info) != 0 ? QString(Info.dli_fname)
                                                                : QString();
}

// The shut-in's state as the probe names it in Mode.
QByteArray StateIn(const QString& Mode) {
    return Mode.isEmpty()                           ? ExpectedState
           : Mode == QLatin1String("--no-landlock") ? QByteArray("limits only")
                                                    : QByteArray("landlock alone");
}

// Who runs a check: which users, and whether also with the filter alone.
enum TRunBy {
    Everyone,    // the current user and nobody, shut in whole and by the filter alone
    CurrentUser, // the current user only (nobody could not do it free either)
    RootOnly,    // root, as only root could do it free
    FilesOnly,   // the file rules alone cover it: no row for the filter alone
};

} // namespace

class TestShutIn : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FFolder;
    QString FFile;

    // A check shut in whole, as the current user and as nobody, and shut in
    // by the filter and limits alone, as on a kernel without Landlock. Free:
    // the status of the probe without the shut-in; 1 for a check whose way
    // out is a program that fails.
    static void AddRows(const char* Name, const QStringList& Arguments, TRunBy By,
                        int FreeStatus = 0) {
        QTest::newRow(Name) << Arguments << FreeStatus << false << QString() << (By == RootOnly);
        if (By == Everyone || By == FilesOnly) {
            QTest::addRow("%s as nobody", Name)
                << Arguments << FreeStatus << true << QString() << false;
        }
        if (By != FilesOnly) {
            QTest::addRow("%s, filter alone", Name)
                << Arguments << FreeStatus << false << QStringLiteral("--no-landlock")
                << (By == RootOnly);
        }
    }

    // A check that takes no argument, as the current user and as nobody.
    static void AddUsers() {
        QTest::addColumn<bool>("Nobody");
        QTest::newRow("current user") << false;
        QTest::newRow("as nobody") << true;
    }

    QStringList Entries() const {
        return QDir(FFolder.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

private slots:
    void init() {
        // Open to everyone, so that only the shut-in stops nobody too.
        QVERIFY(FFolder.isValid());
        QVERIFY(QDir().mkpath(FFolder.path()));
        QVERIFY(QFile::setPermissions(FFolder.path(), QFileDevice::Permissions(0x7777)));
        FFile = FFolder.filePath("kept.txt");
        QFile File(FFile);
        QVERIFY(File.open(QIODevice::WriteOnly));
        QCOMPARE(File.write("contenu"), qint64(7));
        File.close();
        QVERIFY(QFile::setPermissions(FFile, QFileDevice::Permissions(0x6666)));
    }

    void cleanup() { QDir(FFolder.path()).removeRecursively(); }

    // Each check, tried after the shut-in, must be held back; without the
    // shut-in each way out must be open (the probe turns its refusals
    // around), or the check could not fail.
    void checks_data() {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<int>("FreeStatus");
        QTest::addColumn<bool>("Nobody");
        QTest::addColumn<QString>("Mode");
        QTest::addColumn<bool>("NeedsRoot");
        AddRows("reads under /usr",
                {"read", "/usr/share/fontconfig/conf.avail/10-hinting-slight.conf"}, Everyone);
        AddRows("reads a library through /lib", {"read", LibcPath()}, Everyone);
        AddRows("reads fontconfig's settings", {"read", "/etc/fonts/fonts.conf"}, Everyone);
        AddRows("reads the loader's cache", {"read", "/etc/ld.so.cache"}, Everyone);
        AddRows("lists the font cache", {"read", "/var/cache/fontconfig"}, Everyone);
        AddRows("reads Ghostscript's font map", {"read", "/var/lib/ghostscript/fonts/Fontmap"},
                Everyone);
        AddRows("reads nothing else", {"denied", "/etc/passwd"}, FilesOnly);
        AddRows("reads no temporary file", {"denied", "@file"}, FilesOnly);
        AddRows("creates nothing", {"create", "@folder"}, Everyone);
        AddRows("changes no file", {"change", "@file"}, Everyone);
        // The file rules hold on their own as well.
        QTest::newRow("creates nothing, Landlock alone")
            << QStringList{"create", "@folder"} << 0 << false << QStringLiteral("--landlock-alone")
            << false;
        QTest::newRow("changes no file, Landlock alone")
            << QStringList{"change", "@file"} << 0 << false << QStringLiteral("--landlock-alone")
            << false;
        AddRows("starts no program", {"exec"}, Everyone, 1);
        AddRows("starts no program at", {"execveat"}, Everyone, 1);
        AddRows("starts no process", {"fork"}, Everyone);
        AddRows("starts threads", {"thread"}, Everyone);
        AddRows("signals itself and sets its own limits", {"self"}, Everyone);
        AddRows("reaches no other process", {"sibling"}, Everyone);
        AddRows("signals not every process", {"everyone"}, Everyone);
        AddRows("reaches not the program", {"parent"}, CurrentUser);
        AddRows("takes no memory outside its limit", {"memory"}, Everyone);
        AddRows("reaches no keyring", {"keyring"}, Everyone);
        AddRows("loads nothing into the kernel", {"kernel"}, RootOnly);
        AddRows("enters no namespace and mounts nothing", {"namespaces", "@folder"}, RootOnly);
        AddRows("has no network", {"network"}, Everyone);
        // Only root has capabilities to lose.
        AddRows("keeps no capability", {"capabilities"}, RootOnly);
    }

    void checks() {
        QFETCH(QStringList, Arguments);
        QFETCH(int, FreeStatus);
        QFETCH(bool, Nobody);
        QFETCH(QString, Mode);
        QFETCH(bool, NeedsRoot);
        SKIP_UNLESS_ROOT(Nobody || NeedsRoot);
        if (Arguments[0] == "read" && !QFileInfo::exists(Arguments[1])) {
            QSKIP("not on this machine");
        }
        Arguments.replaceInStrings("@file", FFile);
        Arguments.replaceInStrings("@folder", FFolder.path());
        const QStringList Shut = Mode.isEmpty() ? Arguments : QStringList{Mode} + Arguments;
        const TProbe Probe = RunProbe(Shut, Nobody);
        if (Probe.Status == Skipped) {
            QSKIP("the kernel lacks the Landlock rules this check needs");
        }
        QVERIFY2(Probe.Status == 0, Probe.Errors.constData());
        QCOMPARE(Probe.State, StateIn(Mode));
        QFile File(FFile);
        QVERIFY(File.open(QIODevice::ReadOnly));
        QCOMPARE(File.readAll(), QByteArray("contenu"));
        QCOMPARE(Entries(), QStringList{"kept.txt"});
        const TProbe Free = RunProbe(QStringList{"--free"} + Arguments, Nobody);
        QVERIFY2(Free.Status == FreeStatus, Free.Errors.constData());
    }

    void foreignAbi_data() {
        QTest::addColumn<QString>("Abi");
        QTest::addColumn<QString>("Mode");
        for (const char* Abi : {"i386", "x32"}) {
            QTest::newRow(Abi) << QString(Abi) << QString();
            QTest::addRow("%s, filter alone", Abi)
                << QString(Abi) << QStringLiteral("--no-landlock");
        }
    }

    // A call through another ABI of the processor (i386's int 0x80, x32 on
    // x86-64) kills the helper: its filter judges x86-64 calls only.
    void foreignAbi() {
        QFETCH(QString, Abi);
        QFETCH(QString, Mode);
        const TProbe Free = RunProbe({"--free", "abi", Abi}, false);
        if (Free.Status == Skipped || Free.Signal != 0) {
            QSKIP("no such ABI on this processor or kernel");
        }
        QCOMPARE(Free.Status, 0);
        const QStringList Shut = QStringList{"abi", Abi};
        const TProbe Probe = RunProbe(Mode.isEmpty() ? Shut : QStringList{Mode} + Shut, false);
        QCOMPARE(Probe.State, StateIn(Mode));
        QVERIFY2(Probe.Signal == SIGSYS, Probe.Errors.constData());
    }

    void decodesPictures_data() {
        QTest::addColumn<QByteArray>("Format");
        QTest::addColumn<bool>("Nobody");
        for (const char* Format : {"png", "jpeg", "bmp", "ico", "tiff"}) {
            QTest::newRow(Format) << QByteArray(Format) << false;
            QTest::addRow("%s as nobody", Format) << QByteArray(Format) << true;
        }
    }

    // Qt's image plugins load after the shut-in.
    void decodesPictures() {
        QFETCH(QByteArray, Format);
        QFETCH(bool, Nobody);
        SKIP_UNLESS_ROOT(Nobody);
        QImage Image(24, 16, QImage::Format_RGB32);
        Image.fill(QColor(0, 0, 255));
        QBuffer Encoded;
        QVERIFY(Encoded.open(QIODevice::WriteOnly));
        QVERIFY(QImageWriter(&Encoded, Format).write(Image));
        const TProbe Probe = RunProbe({"picture", QString(Format)}, Nobody, Encoded.data());
        QVERIFY2(Probe.Status == 0, Probe.Errors.constData());
        QCOMPARE(Probe.State, ExpectedState);
        const QList<QByteArray> Seen = Probe.Out.trimmed().split(' ');
        QCOMPARE(Seen.size(), 5);
        QCOMPARE(Seen[0], QByteArray("24"));
        QCOMPARE(Seen[1], QByteArray("16"));
        const int Expected[] = {0, 0, 255};
        for (int I = 0; I < 3; ++I) {
            QVERIFY2(qAbs(Seen[2 + I].toInt() - Expected[I]) <= 8, Probe.Out.constData());
        }
    }

    void drawsSvgText_data() { AddUsers(); }

    // librsvg draws text through pango and fontconfig after the shut-in, to
    // the pixel as it does without it.
    void drawsSvgText() {
        QFETCH(bool, Nobody);
        SKIP_UNLESS_ROOT(Nobody);
        const QByteArray Svg = "<svg xmlns='http://www.w3.org/2000/svg' width='240' height='60'>"
                               "<text x='4' y='40' font-family='Tahoma' font-size='24'>"
                               "Texte accentu\xC3\xA9</text></svg>";
        const TProbe Shut = RunProbe({"svg"}, Nobody, Svg);
        QVERIFY2(Shut.Status == 0, Shut.Errors.constData());
        QCOMPARE(Shut.State, ExpectedState);
        QVERIFY2(Shut.Out.startsWith("1 "), Shut.Out.constData());
        QCOMPARE(Shut.Out, RunProbe({"--free", "svg"}, Nobody, Svg).Out);
    }

    void findsFonts_data() { AddUsers(); }

    // fontconfig starts, reads its caches and matches: the system's sans
    // serif, and Wine's Tahoma once the program's way adds it.
    void findsFonts() {
        QFETCH(bool, Nobody);
        SKIP_UNLESS_ROOT(Nobody);
        const TProbe Probe = RunProbe({"fonts"}, Nobody);
        QVERIFY2(Probe.Status == 0, Probe.Errors.constData());
        QCOMPARE(Probe.State, ExpectedState);
        const QList<QByteArray> Lines = Probe.Out.split('\n');
        QVERIFY(Lines.size() >= 2);
        QVERIFY2(Lines[0].startsWith("sans /usr/share/fonts/"), Lines[0].constData());
        QCOMPARE(Lines[1], QByteArray("Tahoma /usr/share/wine/fonts/tahoma.ttf"));
    }
};

QTEST_GUILESS_MAIN(TestShutIn)
#include "tst_shutin.moc"
