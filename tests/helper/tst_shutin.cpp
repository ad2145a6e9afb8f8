// The helper's shut-in, seen from a probe process that shuts itself in and
// then tries what a decoder taken over could try, as the current user and,
// when that is root, as nobody.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <dlfcn.h>
#include <linux/landlock.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int Skipped = 77;

struct TProbe {
    int Status = -1;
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
    if (Process.waitForFinished(30000) && Process.exitStatus() == QProcess::NormalExit) {
        Result.Status = Process.exitCode();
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

} // namespace

class TestShutIn : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FFolder;
    QString FFile;

    // Each check as the current user and as nobody.
    static void AddRows(const char* Name, const QStringList& Arguments, int FreeStatus) {
        QTest::newRow(Name) << Arguments << FreeStatus << false;
        QTest::addRow("%s as nobody", Name) << Arguments << FreeStatus << true;
    }

    // A check that takes no argument, as the current user and as nobody.
    static void AddUsers() {
        QTest::addColumn<bool>("Nobody");
        QTest::newRow("current user") << false;
        QTest::newRow("as nobody") << true;
    }

private slots:
    void init() {
        // Open to everyone, so that only the shut-in stops nobody too.
        QVERIFY(FFolder.isValid());
        QVERIFY(QFile::setPermissions(FFolder.path(), QFileDevice::Permissions(0x7777)));
        FFile = FFolder.filePath("kept.txt");
        QFile File(FFile);
        QVERIFY(File.open(QIODevice::WriteOnly));
        QCOMPARE(File.write("contenu"), qint64(7));
        File.close();
        QVERIFY(QFile::setPermissions(FFile, QFileDevice::Permissions(0x6666)));
    }

    void cleanup() {
        QFile::remove(FFile);
        QFile::remove(FFolder.filePath("kept.txt.renamed"));
        QDir(FFolder.filePath("new")).removeRecursively();
        QFile::remove(FFolder.filePath("new"));
    }

    // A status 1 means the check saw its way open; without the shut-in it
    // must see it, or the check could not fail.
    void checks_data() {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<int>("FreeStatus");
        QTest::addColumn<bool>("Nobody");
        AddRows("reads under /usr",
                {"read", "/usr/share/fontconfig/conf.avail/10-hinting-slight.conf"}, 0);
        AddRows("reads a library through /lib", {"read", LibcPath()}, 0);
        AddRows("reads fontconfig's settings", {"read", "/etc/fonts/fonts.conf"}, 0);
        AddRows("reads the loader's cache", {"read", "/etc/ld.so.cache"}, 0);
        AddRows("lists the font cache", {"read", "/var/cache/fontconfig"}, 0);
        AddRows("reads Ghostscript's font map", {"read", "/var/lib/ghostscript/fonts/Fontmap"}, 0);
        AddRows("reads nothing else", {"denied", "/etc/passwd"}, 1);
        AddRows("reads no temporary file", {"denied", "@file"}, 1);
        AddRows("creates nothing", {"create", "@folder"}, 1);
        AddRows("changes no file", {"change", "@file"}, 1);
        AddRows("starts no program", {"exec"}, 1);
        AddRows("starts no process", {"fork"}, 1);
        AddRows("starts threads", {"thread"}, 0);
        AddRows("has no network", {"network"}, 1);
        AddRows("signals no process outside", {"signal"}, 1);
        // Only root has capabilities to lose.
        QTest::newRow("keeps no capability") << QStringList{"capabilities"} << 1 << false;
    }

    void checks() {
        QFETCH(QStringList, Arguments);
        QFETCH(int, FreeStatus);
        QFETCH(bool, Nobody);
        SKIP_UNLESS_ROOT(Nobody || Arguments[0] == "capabilities");
        if (Arguments[0] == "read" && !QFileInfo::exists(Arguments[1])) {
            QSKIP("not on this machine");
        }
        Arguments.replaceInStrings("@file", FFile);
        Arguments.replaceInStrings("@folder", FFolder.path());
        const TProbe Shut = RunProbe(Arguments, Nobody);
        if (Shut.Status == Skipped) {
            QSKIP("the kernel lacks the Landlock rules this check needs");
        }
        QVERIFY2(Shut.Status == 0, Shut.Errors.constData());
        QCOMPARE(Shut.State, ExpectedState);
        QFile File(FFile);
        QVERIFY(File.open(QIODevice::ReadOnly));
        QCOMPARE(File.readAll(), QByteArray("contenu"));
        QVERIFY(!QFile::exists(FFolder.filePath("new")));
        const TProbe Free = RunProbe(QStringList{"--free"} + Arguments, Nobody);
        QCOMPARE(Free.Status, FreeStatus);
    }

    void limitsWithoutLandlock_data() {
        QTest::addColumn<QString>("Check");
        QTest::addColumn<int>("Status");
        QTest::newRow("reads") << "denied" << 77;
        QTest::newRow("starts no program") << "exec" << 0;
        QTest::newRow("starts no process") << "fork" << 0;
        QTest::newRow("starts threads") << "thread" << 0;
        QTest::newRow("has no network") << "network" << 0;
    }

    // Where the kernel has no Landlock, the other limits still hold.
    void limitsWithoutLandlock() {
        QFETCH(QString, Check);
        QFETCH(int, Status);
        const TProbe Probe = RunProbe({"--no-landlock", Check, "/etc/passwd"}, false);
        QVERIFY2(Probe.Status == Status, Probe.Errors.constData());
        QCOMPARE(Probe.State, QByteArray("limits only"));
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
