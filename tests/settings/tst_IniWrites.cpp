#include "FileFaults.h"
#include "TestFiles.h"
#include "core/Exceptions.h"
#include "qm32_ini.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A write that fails leaves the file as it was; a batch of writes reaches
// the file as one replace, or not at all.
class TestIniWrites : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void FailedWriteLeavesTheFile_data();
    void FailedWriteLeavesTheFile();
    void FullDisk_data();
    void FullDisk();
    void BatchIsOneReplace();
    void BatchLeftWithoutCommitDropsItsWrites();
    void NestedBatchJoinsTheOuterOne();
    void BatchOutlivesAFailedWrite();
    void WriteKeepsTheFile_data();
    void WriteKeepsTheFile();
    void FailedWriteInPlace_data();
    void FailedWriteInPlace();
    void UndoCopyLeftBehind_data();
    void UndoCopyLeftBehind();
    void UndoCopyThatIsNone_data();
    void UndoCopyThatIsNone();

private:
    QString Folder() const { return QDir(FDir->path()).canonicalPath(); }
    QString Ini() const { return Folder() + "/vorlex.INI"; }
    QStringList FilesBeside() const {
        return QDir(Folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    int TimesPlaced(const TFileFaults& Faults) const {
        return static_cast<int>(Faults.Placed().count(Ini()));
    }

    QString Undo() const { return Folder() + "/.vorlex.INI.undo"; }

    std::unique_ptr<QTemporaryDir> FDir;
    QString FMounted;
    bool FPrivateMounts = false;
};

namespace {

enum TFault {
    ReadOnlyFile,
    ReadOnlyFolder,
    MissingFolder,
    FailedWrite,
    FailedSync,
    FailedClose,
    FailedRename
};
enum TKept { OwnFile, HardLinked, SymLinked, LinkToNothing };

const QByteArray Stored = "[S]\nK=1\n";

// One write on its own, or several in one batch as a close makes them.
void WriteSome(const QString& Ini, bool Batched) {
    if (!Batched) {
        WriteIniInteger("S", "K", 2, Ini);
        return;
    }
    TIniBatch Batch = OpenIniBatch(Ini);
    WriteIniInteger("S", "K", 2, Ini);
    WriteIniString("T", "L", QString(5000, u'x'), Ini);
    WriteIniBool("S", "B", true, Ini);
    Batch.Commit();
}

bool HardLink(const QString& Target, const QString& Name) {
    return link(QFile::encodeName(Target).constData(), QFile::encodeName(Name).constData()) == 0;
}

struct stat StatOf(const QString& Path) {
    struct stat Info {};
    stat(QFile::encodeName(Path).constData(), &Info);
    return Info;
}

} // namespace

// The test's mounts live in a mount namespace of its own, so they vanish
// with the process however it ends (a crash, a timeout's kill). The process
// runs one thread here, the one that mounts later.
void TestIniWrites::initTestCase() {
    FPrivateMounts = geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
                     mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

void TestIniWrites::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestIniWrites::cleanup() {
    QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!FMounted.isEmpty())
        umount2(QFile::encodeName(FMounted).constData(), MNT_DETACH);
    FMounted.clear();
    FDir.reset();
}

void TestIniWrites::FailedWriteLeavesTheFile_data() {
    QTest::addColumn<int>("Fault");
    QTest::addColumn<bool>("Batched");
    const std::pair<const char*, TFault> Faults[] = {
        {"read-only file", ReadOnlyFile},    {"read-only folder", ReadOnlyFolder},
        {"missing folder", MissingFolder},   {"write fails", FailedWrite},
        {"flush to disk fails", FailedSync}, {"close fails", FailedClose},
        {"rename fails", FailedRename}};
    for (const auto& [Name, Fault] : Faults) {
        QTest::addRow("%s, one write", Name) << int(Fault) << false;
        QTest::addRow("%s, batch", Name) << int(Fault) << true;
    }
}

void TestIniWrites::FailedWriteLeavesTheFile() {
    QFETCH(int, Fault);
    QFETCH(bool, Batched);
    const QString Path = Fault == MissingFolder ? Folder() + "/absent/vorlex.INI" : Ini();
    QVERIFY(WriteFileBytes(Ini(), Stored));
    TFileFaults Faults(Folder());
    if (Fault == ReadOnlyFile)
        QVERIFY(QFile::setPermissions(Ini(), QFile::ReadOwner | QFile::ReadGroup));
    if (Fault == ReadOnlyFolder)
        QVERIFY(QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::ExeOwner));
    if (Fault == FailedWrite)
        Faults.Fail(TFileStep::Write, ENOSPC);
    if (Fault == FailedSync)
        Faults.Fail(TFileStep::Sync, EIO);
    if (Fault == FailedClose)
        Faults.Fail(TFileStep::Close, EIO);
    if (Fault == FailedRename)
        Faults.Fail(TFileStep::Replace, EIO);

    QCOMPARE(RaisedBy([&] { WriteSome(Path, Batched); }),
             QString::fromUtf8("Impossible d'écrire dans ") + Path);
    QCOMPARE(FileBytes(Ini()), Stored);
    QCOMPARE(FilesBeside(), QStringList{"vorlex.INI"});
    QCOMPARE(ReadIniInteger("S", "K", -1, Path), Fault == MissingFolder ? -1 : 1);
    QVERIFY(Faults.Placed().isEmpty());
}

void TestIniWrites::FullDisk_data() {
    QTest::addColumn<bool>("Batched");
    QTest::addColumn<bool>("Linked");
    QTest::newRow("one write") << false << false;
    QTest::newRow("batch") << true << false;
    QTest::newRow("one write in place") << false << true;
    QTest::newRow("batch in place") << true << true;
}

// A real full file system: a tiny one mounted for the test (root only).
void TestIniWrites::FullDisk() {
    QFETCH(bool, Batched);
    QFETCH(bool, Linked);
    if (!FPrivateMounts)
        QSKIP("mounting a small file system needs root and a mount namespace of its own");
    if (mount("tmpfs", QFile::encodeName(Folder()).constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("no tmpfs can be mounted here");
    FMounted = Folder();
    QVERIFY(WriteFileBytes(Ini(), Stored));
    if (Linked)
        QVERIFY(HardLink(Ini(), Folder() + "/link"));
    QFile Filler(Folder() + "/filler");
    QVERIFY(Filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray Block(1024, 'f');
    while (Filler.write(Block) == Block.size()) {
    }
    Filler.close();

    QCOMPARE(RaisedBy([&] { WriteSome(Ini(), Batched); }),
             QString::fromUtf8("Impossible d'écrire dans ") + Ini());
    QCOMPARE(FileBytes(Ini()), Stored);
    const QStringList Files =
        Linked ? QStringList{"filler", "link", "vorlex.INI"} : QStringList{"filler", "vorlex.INI"};
    QCOMPARE(FilesBeside(), Files);

    // Room again: the same writes go through.
    QVERIFY(QFile::remove(Filler.fileName()));
    WriteSome(Ini(), Batched);
    QCOMPARE(ReadIniInteger("S", "K", -1, Ini()), 2);
    if (Linked)
        QCOMPARE(FileBytes(Folder() + "/link"), FileBytes(Ini()));
}

void TestIniWrites::BatchIsOneReplace() {
    QVERIFY(WriteFileBytes(Ini(), "; kept\n[S]\nK=1\n"));
    TFileFaults Faults(Folder());
    {
        TIniBatch Batch = OpenIniBatch(Ini());
        for (int I = 0; I < 44; ++I)
            WriteIniInteger(QStringLiteral("F%1").arg(I % 13), QStringLiteral("K%1").arg(I), I,
                            Ini());
        WriteIniInteger("S", "K", 2, Ini());
        // Reads see the writes; the file does not yet.
        QCOMPARE(ReadIniInteger("F4", "K43", -1, Ini()), 43);
        QCOMPARE(ReadIniInteger("S", "K", -1, Ini()), 2);
        QCOMPARE(FileBytes(Ini()), QByteArray("; kept\n[S]\nK=1\n"));
        Batch.Commit();
    }
    QCOMPARE(TimesPlaced(Faults), 1);
    QVERIFY(FileBytes(Ini()).startsWith("; kept\n[S]\nK=2\n"));
    for (int I = 0; I < 44; ++I)
        QCOMPARE(ReadIniInteger(QStringLiteral("f%1").arg(I % 13), QStringLiteral("k%1").arg(I), -1,
                                Ini()),
                 I);
    QCOMPARE(FilesBeside(), QStringList{"vorlex.INI"});

    // Without a batch, each write is its own replace.
    WriteIniInteger("S", "K", 3, Ini());
    WriteIniInteger("S", "K", 4, Ini());
    QCOMPARE(TimesPlaced(Faults), 3);
}

void TestIniWrites::BatchLeftWithoutCommitDropsItsWrites() {
    QVERIFY(WriteFileBytes(Ini(), Stored));
    {
        TIniBatch Batch = OpenIniBatch(Ini());
        WriteIniInteger("S", "K", 2, Ini());
        WriteIniString("T", "L", "x", Ini());
    }
    QCOMPARE(FileBytes(Ini()), Stored);
    QCOMPARE(ReadIniInteger("S", "K", -1, Ini()), 1);
    QCOMPARE(ReadIniString("T", "L", "absent", Ini()), QString("absent"));
    // A batch without any write changes nothing either.
    TIniBatch Empty = OpenIniBatch(Ini());
    Empty.Commit();
    QCOMPARE(FileBytes(Ini()), Stored);
}

void TestIniWrites::NestedBatchJoinsTheOuterOne() {
    QVERIFY(WriteFileBytes(Ini(), Stored));
    TFileFaults Faults(Folder());
    TIniBatch Outer = OpenIniBatch(Ini());
    WriteIniInteger("S", "K", 2, Ini());
    {
        TIniBatch Inner = OpenIniBatch(Ini());
        WriteIniInteger("S", "L", 3, Ini());
        Inner.Commit();
    }
    QCOMPARE(FileBytes(Ini()), Stored);
    Outer.Commit();
    QCOMPARE(FileBytes(Ini()), QByteArray("[S]\nK=2\nL=3\n"));
    QCOMPARE(TimesPlaced(Faults), 1);
}

namespace {

// The process's address space now, in bytes.
rlim_t AddressSpace() {
    QFile Statm("/proc/self/statm");
    if (!Statm.open(QIODevice::ReadOnly))
        return 0;
    return Statm.readAll().split(' ').value(0).toULongLong() * rlim_t(sysconf(_SC_PAGESIZE));
}

// In a child process: a batch whose second write runs out of memory, then
// commits. 0 when the write failed as meant and the commit went through.
int CommitAfterAFailedWrite(const QString& Ini) {
    TIniBatch Batch = OpenIniBatch(Ini);
    WriteIniInteger("S", "K", 2, Ini);
    const QString Huge(64 * 1024 * 1024, u'v');
    rlimit Limit{};
    getrlimit(RLIMIT_AS, &Limit);
    const rlimit Before = Limit;
    Limit.rlim_cur = AddressSpace() + 32 * 1024 * 1024;
    if (setrlimit(RLIMIT_AS, &Limit) != 0)
        return 2;
    bool Failed = false;
    try {
        WriteIniString("T", "L", Huge, Ini);
    } catch (const std::bad_alloc&) {
        Failed = true;
    }
    setrlimit(RLIMIT_AS, &Before);
    if (!Failed)
        return 3;
    Batch.Commit();
    return 0;
}

} // namespace

// A write of a batch that fails half-way (out of memory) leaves the batch's
// earlier writes whole: the commit stores them, not an emptied file.
void TestIniWrites::BatchOutlivesAFailedWrite() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer ends the process on a failed allocation instead of throwing");
#endif
    QVERIFY(WriteFileBytes(Ini(), "; kept\n[S]\nK=1\n"));
    const pid_t Child = fork();
    if (Child == 0)
        _exit(CommitAfterAFailedWrite(Ini()));
    int Status = 0;
    QCOMPARE(waitpid(Child, &Status, 0), Child);
    QVERIFY(WIFEXITED(Status));
    QCOMPARE(WEXITSTATUS(Status), 0);
    QCOMPARE(FileBytes(Ini()), QByteArray("; kept\n[S]\nK=2\n"));
}

void TestIniWrites::WriteKeepsTheFile_data() {
    QTest::addColumn<int>("Kind");
    QTest::newRow("owner, group and mode") << int(OwnFile);
    QTest::newRow("hard link") << int(HardLinked);
    QTest::newRow("symbolic link") << int(SymLinked);
    QTest::newRow("symbolic link to nothing yet") << int(LinkToNothing);
}

void TestIniWrites::WriteKeepsTheFile() {
    QFETCH(int, Kind);
    QVERIFY(QDir(Folder()).mkdir("real"));
    const QString Target = Folder() + "/real/target.INI";
    const QByteArray TargetPath = QFile::encodeName(Target);
    if (Kind != LinkToNothing) {
        QVERIFY(WriteFileBytes(Target, Stored));
        QVERIFY(chmod(TargetPath.constData(), 0604) == 0);
    }
    if (Kind == OwnFile && geteuid() == 0)
        QVERIFY(chown(TargetPath.constData(), 12345, 23456) == 0);
    if (Kind == HardLinked)
        QVERIFY(HardLink(Target, Ini()));
    if (Kind == SymLinked || Kind == LinkToNothing)
        QVERIFY(symlink("real/target.INI", QFile::encodeName(Ini()).constData()) == 0);
    const QString Path = Kind == OwnFile ? Target : Ini();
    const struct stat Before = StatOf(Target);

    WriteSome(Path, true);
    const struct stat After = StatOf(Target);
    QCOMPARE(ReadIniInteger("S", "K", -1, Path), 2);
    QVERIFY(FileBytes(Target).startsWith("[S]\nK=2\n"));
    QCOMPARE(QFileInfo(Ini()).isSymLink(), Kind == SymLinked || Kind == LinkToNothing);
    if (Kind != LinkToNothing) {
        QCOMPARE(After.st_uid, Before.st_uid);
        QCOMPARE(After.st_gid, Before.st_gid);
        QCOMPARE(After.st_mode, Before.st_mode);
        // Only a hard-linked file is written over; the others are replaced.
        QCOMPARE(After.st_ino == Before.st_ino, Kind == HardLinked);
        QCOMPARE(FileBytes(Path), FileBytes(Target));
    }
    QCOMPARE(QDir(Folder() + "/real").entryList(QDir::Files | QDir::Hidden),
             QStringList{"target.INI"});
}

void TestIniWrites::FailedWriteInPlace_data() {
    QTest::addColumn<int>("Step");
    QTest::addColumn<int>("Error");
    QTest::addColumn<bool>("OnlyTheFile");
    QTest::addColumn<int>("Times");
    QTest::addColumn<bool>("Batched");
    struct TRow {
        const char* Name;
        TFileStep Step;
        int Error;
        bool OnlyTheFile;
        int Times;
    };
    const TRow Rows[] = {
        {"full disk", TFileStep::Write, ENOSPC, false, -1},
        {"sync fails", TFileStep::Sync, EIO, false, -1},
        {"close fails", TFileStep::Close, EIO, false, -1},
        {"writing over the file fails", TFileStep::Write, ENOSPC, true, -1},
        {"syncing the file fails", TFileStep::Sync, EIO, true, -1},
        {"closing the file fails", TFileStep::Close, EIO, true, -1},
        {"syncing the file fails once", TFileStep::Sync, EIO, true, 1},
    };
    for (const TRow& Row : Rows) {
        for (const bool Batched : {false, true})
            QTest::addRow("%s, %s", Row.Name, Batched ? "batch" : "one write")
                << int(Row.Step) << Row.Error << Row.OnlyTheFile << Row.Times << Batched;
    }
}

// A file with two links is written over in place; whatever step fails, the
// old content stays stored, in the file or in its undo copy, and the next
// write goes through.
void TestIniWrites::FailedWriteInPlace() {
    QFETCH(int, Step);
    QFETCH(int, Error);
    QFETCH(bool, OnlyTheFile);
    QFETCH(int, Times);
    QFETCH(bool, Batched);
    QVERIFY(WriteFileBytes(Ini(), Stored));
    QVERIFY(HardLink(Ini(), Folder() + "/link"));
    {
        TFileFaults Faults(Folder());
        Faults.Fail(TFileStep(Step), Error, OnlyTheFile ? Ini() : QString(), Times);
        QCOMPARE(RaisedBy([&] { WriteSome(Ini(), Batched); }),
                 QString::fromUtf8("Impossible d'écrire dans ") + Ini());
    }
    // The undo copy is made before the file is touched and stays only when
    // the old content could not be put back.
    const bool UndoLeft = OnlyTheFile && Times < 0;
    QCOMPARE(QFile::exists(Undo()), UndoLeft);
    QCOMPARE(FileBytes(UndoLeft ? Undo() : Ini()), Stored);
    QCOMPARE(ReadIniInteger("S", "K", -1, Ini()), 1);
    QCOMPARE(ReadIniBool("S", "B", false, Ini()), false);
    QCOMPARE(StatOf(Ini()).st_ino, StatOf(Folder() + "/link").st_ino);

    WriteSome(Ini(), Batched);
    QCOMPARE(ReadIniInteger("S", "K", -1, Ini()), 2);
    QCOMPARE(FileBytes(Folder() + "/link"), FileBytes(Ini()));
    QCOMPARE(FilesBeside(), QStringList({"link", "vorlex.INI"}));
}

void TestIniWrites::UndoCopyLeftBehind_data() {
    QTest::addColumn<QByteArray>("File");
    QTest::addColumn<bool>("Linked");
    QTest::addColumn<int>("Expected");
    const QByteArray Torn = "[S]\nK=2\n[T]\nL=x";
    QTest::newRow("file cut short, replaced") << Torn << false << 1;
    QTest::newRow("file cut short, written in place") << Torn << true << 1;
    // The file was deleted since (a factory reset): the copy is stale.
    QTest::newRow("file deleted since") << QByteArray() << false << -1;
}

// A write that could not finish leaves the old content in the undo copy:
// reads take it from there, and the next write starts from it and removes it.
void TestIniWrites::UndoCopyLeftBehind() {
    QFETCH(QByteArray, File);
    QFETCH(bool, Linked);
    QFETCH(int, Expected);
    QVERIFY(WriteFileBytes(Undo(), Stored));
    if (!File.isEmpty())
        QVERIFY(WriteFileBytes(Ini(), File));
    if (Linked)
        QVERIFY(HardLink(Ini(), Folder() + "/link"));
    QCOMPARE(ReadIniInteger("S", "K", -1, Ini()), Expected);
    QCOMPARE(ReadIniString("T", "L", "absent", Ini()), QString("absent"));

    WriteIniInteger("S", "M", 3, Ini());
    QCOMPARE(ReadIniInteger("S", "K", -1, Ini()), Expected);
    QCOMPARE(ReadIniInteger("S", "M", -1, Ini()), 3);
    QCOMPARE(FileBytes(Ini()), File.isEmpty() ? QByteArray("[S]\nM=3\n") : Stored + "M=3\n");
    QCOMPARE(FilesBeside(),
             Linked ? QStringList({"link", "vorlex.INI"}) : QStringList{"vorlex.INI"});
}

void TestIniWrites::UndoCopyThatIsNone_data() {
    QTest::addColumn<bool>("IsFolder");
    QTest::addColumn<bool>("Linked");
    for (const bool Linked : {false, true}) {
        const char* How = Linked ? "written in place" : "replaced";
        QTest::addRow("empty undo copy, %s", How) << false << Linked;
        QTest::addRow("folder in place of the undo copy, %s", How) << true << Linked;
    }
}

// An empty undo copy (one emptied after a whole write) or a folder of that
// name holds no stored content: reads take the file, and writes go through
// and leave the folder be.
void TestIniWrites::UndoCopyThatIsNone() {
    QFETCH(bool, IsFolder);
    QFETCH(bool, Linked);
    QVERIFY(WriteFileBytes(Ini(), Stored));
    if (Linked)
        QVERIFY(HardLink(Ini(), Folder() + "/link"));
    if (IsFolder)
        QVERIFY(QDir().mkdir(Undo()));
    else
        QVERIFY(WriteFileBytes(Undo(), QByteArray()));
    QCOMPARE(ReadIniInteger("S", "K", -1, Ini()), 1);

    WriteSome(Ini(), true);
    QCOMPARE(ReadIniInteger("S", "K", -1, Ini()), 2);
    QVERIFY(FileBytes(Ini()).startsWith("[S]\nK=2\n"));
    QCOMPARE(QFileInfo(Undo()).isDir(), IsFolder);
    QCOMPARE(FilesBeside(),
             Linked ? QStringList({"link", "vorlex.INI"}) : QStringList{"vorlex.INI"});
}

QTEST_GUILESS_MAIN(TestIniWrites)
#include "tst_IniWrites.moc"
