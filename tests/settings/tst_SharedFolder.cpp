#include "TestFiles.h"
#include "core/Exceptions.h"
#include "ini/FileLock.h"
#include "ini/FileStore.h"
#include "qm32_ini.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

// Several users of one group, and several copies of the program, share the
// program's folder: each close writes the settings file and each print the
// log. The file must keep what lets every user write it (owner, group,
// mode, access list), no write may tear it or lose another's, and a writer
// killed half-way must not lock the others out. The users are numeric ids
// only; no account is made on the machine.
class TestSharedFolder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void UsersCloseInTurn_data();
    void UsersCloseInTurn();
    void SetUps_data();
    void SetUps();
    void ClosesRace_data();
    void ClosesRace();
    void LogWritesRace_data();
    void LogWritesRace();
    void LockThatNeverComes();
    void LeftoversRemoved();

private:
    QString Folder() const { return QDir(FDir->path()).canonicalPath(); }
    QString Ini() const { return Folder() + "/vorlex.INI"; }
    QStringList FilesBeside() const {
        return QDir(Folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> FDir;
};

namespace {

constexpr gid_t SharedGroup = 61000;
constexpr uid_t UserA = 61001; // owns the settings file
constexpr uid_t UserB = 61002;

constexpr int Written = 0;
constexpr int WriteError = 1;
constexpr int NoSuchUser = -1000;
constexpr int Killed = -1001;

struct TIdentity {
    uid_t Owner;
    gid_t Group;
    mode_t Mode;
    ino_t Inode;
};

TIdentity IdentityOf(const QString& Path) {
    struct stat Info {};
    stat(QFile::encodeName(Path).constData(), &Info);
    return {Info.st_uid, Info.st_gid, Info.st_mode & 07777, Info.st_ino};
}

// Every extended attribute of the file with its value.
std::map<std::string, std::string> AttributesOf(const QString& Path) {
    const QByteArray Name = QFile::encodeName(Path);
    std::map<std::string, std::string> Found;
    char List[4096];
    const ssize_t Size = llistxattr(Name.constData(), List, sizeof List);
    for (ssize_t Start = 0; Start < Size;) {
        const std::string Key(List + Start);
        char Value[4096];
        const ssize_t Length = lgetxattr(Name.constData(), Key.c_str(), Value, sizeof Value);
        Found[Key] = std::string(Value, Length > 0 ? size_t(Length) : 0);
        Start += ssize_t(Key.size()) + 1;
    }
    return Found;
}

// The file's access list as the kernel stores it: rw for its owner and for
// User, r for its group, nothing for the others.
bool GiveAccessList(const QString& Path, uid_t User) {
    struct TEntry {
        uint16_t Tag;
        uint16_t Perm;
        uint32_t Id;
    };
    constexpr uint32_t NoId = UINT32_MAX;
    const uint32_t Version = 2;
    const TEntry Entries[] = {
        {0x01, 6, NoId}, {0x02, 6, User}, {0x04, 4, NoId}, {0x10, 6, NoId}, {0x20, 0, NoId}};
    std::string Value(reinterpret_cast<const char*>(&Version), sizeof Version);
    Value.append(reinterpret_cast<const char*>(Entries), sizeof Entries);
    return setxattr(QFile::encodeName(Path).constData(), "system.posix_acl_access", Value.data(),
                    Value.size(), 0) == 0;
}

// Runs Body in a child process as User, of primary group User and, when
// InGroup, of the shared group. Its result; Killed when it was killed.
int RunAs(uid_t User, bool InGroup, const std::function<int()>& Body) {
    int Result[2];
    if (pipe(Result) != 0)
        return NoSuchUser;
    const pid_t Child = fork();
    if (Child == 0) {
        close(Result[0]);
        const gid_t Groups[] = {SharedGroup};
        int Value = NoSuchUser;
        if (setgroups(InGroup ? 1 : 0, Groups) == 0 && setgid(User) == 0 && setuid(User) == 0) {
            umask(022);
            Value = Body();
        }
        std::ignore = write(Result[1], &Value, sizeof Value);
        _exit(0);
    }
    close(Result[1]);
    int Value = 0;
    const bool Got = Child > 0 && read(Result[0], &Value, sizeof Value) == sizeof Value;
    close(Result[0]);
    int Status = 0;
    if (Child > 0)
        waitpid(Child, &Status, 0);
    return Got ? Value : Killed;
}

// A close as the user makes it; with Kill, the writer dies between writing
// the file and cutting it to its new length.
int CloseAs(uid_t User, bool InGroup, const QString& Ini, int Value, bool Kill = false) {
    return RunAs(User, InGroup, [&] {
        if (Kill)
            SetWriteHoldForTests([] { raise(SIGKILL); });
        try {
            TIniBatch Batch = OpenIniBatch(Ini);
            WriteIniInteger("Form1", "TOP", Value, Ini);
            WriteIniInteger("edit_med", "LEFT", Value + 1, Ini);
            WriteIniBool("CASES_A_COCHER", "chk_image", Value % 2 == 0, Ini);
            Batch.Commit();
        } catch (const EIniFileException&) {
            return WriteError;
        }
        return Written;
    });
}

// What the user's next start reads.
int StartAs(uid_t User, bool InGroup, const QString& Ini) {
    return RunAs(User, InGroup, [&] { return ReadIniInteger("Form1", "TOP", -1, Ini); });
}

// A copy of the program in a child process: it makes Writes, tells through
// Reached when its store has written the new content, and when it Holds,
// stays there until told to go on.
struct TWriter {
    pid_t Pid = -1;
    int Reached = -1;
    int Go = -1;
};

TWriter StartWriter(const std::function<void()>& Writes, bool Holds) {
    int Reached[2];
    int Go[2];
    if (pipe(Reached) != 0 || pipe(Go) != 0)
        return {};
    const pid_t Pid = fork();
    if (Pid == 0) {
        close(Reached[0]);
        close(Go[1]);
        SetWriteHoldForTests([&] {
            char Byte = 'r';
            std::ignore = write(Reached[1], &Byte, 1);
            if (Holds)
                std::ignore = read(Go[0], &Byte, 1);
        });
        try {
            Writes();
        } catch (const EIniFileException&) {
            _exit(WriteError);
        }
        _exit(Written);
    }
    close(Reached[1]);
    close(Go[0]);
    return {Pid, Reached[0], Go[1]};
}

bool ReachedWithin(const TWriter& Writer, int Milliseconds) {
    pollfd Wait{Writer.Reached, POLLIN, 0};
    char Byte;
    return poll(&Wait, 1, Milliseconds) == 1 && read(Writer.Reached, &Byte, 1) == 1;
}

int Finish(TWriter& Writer) {
    int Status = 0;
    const bool Ended = waitpid(Writer.Pid, &Status, 0) == Writer.Pid;
    close(Writer.Reached);
    close(Writer.Go);
    return Ended && WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// Two copies write at once, the first held between writing its content and
// cutting the file to it, or putting its new file in place. The second may
// not write meanwhile: it waits for the first and starts from what the
// first stored.
void Race(const std::function<void()>& First, const std::function<void()>& Second) {
    TWriter A = StartWriter(First, true);
    QVERIFY(ReachedWithin(A, 10000));
    TWriter B = StartWriter(Second, false);
    // Without a lock the second goes through while the first is held; it is
    // then let finish first.
    bool BDone = false;
    if (ReachedWithin(B, 1500))
        BDone = Finish(B) == Written;
    QVERIFY(write(A.Go, "g", 1) == 1);
    QCOMPARE(Finish(A), Written);
    if (!BDone)
        QCOMPARE(Finish(B), Written);
}

void HardLink(const QString& Target, const QString& Name) {
    QVERIFY(link(QFile::encodeName(Target).constData(), QFile::encodeName(Name).constData()) == 0);
}

bool MakeOld(const QString& Path) {
    const timespec Times[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
    return utimensat(AT_FDCWD, QFile::encodeName(Path).constData(), Times, 0) == 0;
}

// Locks the file as another program would, while the returned descriptor is open.
int LockAsAnother(const QString& Path) {
    const int Fd = open(QFile::encodeName(Path).constData(), O_RDWR | O_CLOEXEC);
    return Fd >= 0 && TryLockFile(Fd, TLockKind::Exclusive) ? Fd : -1;
}

} // namespace

void TestSharedFolder::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestSharedFolder::cleanup() {
    SetLockWaitForTests(std::nullopt);
    FDir.reset();
}

void TestSharedFolder::UsersCloseInTurn_data() {
    QTest::addColumn<int>("FolderMode");
    QTest::addColumn<int>("FileMode");
    QTest::addColumn<bool>("BMayWrite");
    // A set-group-id folder gives new files its group; without the bit a
    // new file gets its maker's own group.
    QTest::newRow("group folder, set-group-id") << 02770 << 0664 << true;
    QTest::newRow("group folder") << 0770 << 0664 << true;
    QTest::newRow("group folder, file A's alone") << 0770 << 0644 << false;
    QTest::newRow("folder closed to both, group file") << 0750 << 0660 << true;
}

void TestSharedFolder::UsersCloseInTurn() {
    QFETCH(int, FolderMode);
    QFETCH(int, FileMode);
    QFETCH(bool, BMayWrite);
    if (geteuid() != 0)
        QSKIP("acting as two users needs root");
    const QByteArray FolderPath = QFile::encodeName(Folder());
    const QByteArray IniPath = QFile::encodeName(Ini());
    QVERIFY(chown(FolderPath.constData(), 0, SharedGroup) == 0);
    QVERIFY(chmod(FolderPath.constData(), mode_t(FolderMode)) == 0);
    QVERIFY(WriteFileBytes(Ini(), "[Form1]\nTOP=0\n"));
    QVERIFY(chown(IniPath.constData(), UserA, SharedGroup) == 0);
    QVERIFY(chmod(IniPath.constData(), mode_t(FileMode)) == 0);
    // A second name for the file, outside the shared folder.
    QTemporaryDir Elsewhere;
    const QString Alias = Elsewhere.filePath("alias.INI");

    int Stored = 0;
    for (int Round = 1; Round <= 6; ++Round) {
        const bool ByA = Round % 2 != 0;
        const TIdentity Before = IdentityOf(Ini());
        if (Round == 5)
            QVERIFY(link(IniPath.constData(), QFile::encodeName(Alias).constData()) == 0);
        const int Outcome = CloseAs(ByA ? UserA : UserB, true, Ini(), Round);
        QVERIFY(Outcome != NoSuchUser);
        QCOMPARE(Outcome, ByA || BMayWrite ? Written : WriteError);
        if (Outcome == Written)
            Stored = Round;

        const TIdentity After = IdentityOf(Ini());
        QCOMPARE(After.Owner, UserA);
        QCOMPARE(After.Group, SharedGroup);
        QCOMPARE(After.Mode, mode_t(FileMode));
        QCOMPARE(ReadIniInteger("Form1", "TOP", -1, Ini()), Stored);
        QCOMPARE(ReadIniInteger("edit_med", "LEFT", -1, Ini()), Stored + 1);
        // B can only write over the file; A replaces it while the folder
        // lets it and the file has no other name.
        const bool Replaced = ByA && FolderMode != 0750 && Round < 5;
        QCOMPARE(After.Inode != Before.Inode, Replaced);
        QCOMPARE(FilesBeside(), QStringList{"vorlex.INI"});
    }
    QCOMPARE(FileBytes(Alias), FileBytes(Ini()));
}

namespace {

enum TSetUp { AccessList, StickyFolder, GroupFolder };

} // namespace

void TestSharedFolder::SetUps_data() {
    QTest::addColumn<int>("SetUp");
    // B may write the file through its access list alone; the folder is A's.
    QTest::newRow("access list and user attribute") << int(AccessList);
    // Everyone may make files in the folder, only their maker remove them.
    QTest::newRow("sticky folder 1777, after a killed writer") << int(StickyFolder);
    // New files get their maker's own group.
    QTest::newRow("folder 0770 without set-group-id, after a killed writer") << int(GroupFolder);
}

// A closes, then B, A and B again, each user's start reading after each
// close; in the set-ups with a killed writer, B's first close dies between
// writing the file and cutting it, leaving a torn file and its undo copy.
void TestSharedFolder::SetUps() {
    QFETCH(int, SetUp);
    if (geteuid() != 0)
        QSKIP("acting as two users needs root");
    const bool KilledWriter = SetUp != AccessList;
    const bool BInGroup = SetUp != AccessList;
    const QByteArray FolderPath = QFile::encodeName(Folder());
    const QByteArray IniPath = QFile::encodeName(Ini());
    const uid_t FolderOwner = SetUp == AccessList ? UserA : 0;
    const gid_t FolderGroup = SetUp == AccessList ? UserA : SetUp == GroupFolder ? SharedGroup : 0;
    const mode_t FolderMode = SetUp == AccessList ? 0755 : SetUp == StickyFolder ? 01777 : 0770;
    QVERIFY(chown(FolderPath.constData(), FolderOwner, FolderGroup) == 0);
    QVERIFY(chmod(FolderPath.constData(), FolderMode) == 0);
    QVERIFY(WriteFileBytes(Ini(), "[Form1]\nTOP=0\n"));
    QVERIFY(chown(IniPath.constData(), UserA, SharedGroup) == 0);
    QVERIFY(chmod(IniPath.constData(), SetUp == StickyFolder  ? 0664
                                       : SetUp == GroupFolder ? 0660
                                                              : 0640) == 0);
    if (SetUp == AccessList) {
        if (!GiveAccessList(Ini(), UserB))
            QSKIP("this file system keeps no access lists");
        QVERIFY(setxattr(IniPath.constData(), "user.vorlex", "shared", 6, 0) == 0);
    }
    const std::map<std::string, std::string> Attributes = AttributesOf(Ini());
    const mode_t Mode = IdentityOf(Ini()).Mode;

    int Stored = 0;
    for (int Round = 1; Round <= 4; ++Round) {
        const bool ByA = Round % 2 != 0;
        // A's values are longer: B's killed write leaves the end of A's.
        const int Value = ByA ? 1000 + Round : Round;
        const bool Kill = KilledWriter && Round == 2;
        const int Outcome = CloseAs(ByA ? UserA : UserB, ByA || BInGroup, Ini(), Value, Kill);
        QCOMPARE(Outcome, Kill ? Killed : Written);
        if (Kill) {
            const TIdentity Undo = IdentityOf(Folder() + "/.vorlex.INI.undo");
            QCOMPARE(Undo.Group, SharedGroup);
            QCOMPARE(Undo.Mode, Mode);
        } else {
            Stored = Value;
        }
        // Every user's next start reads what was last written whole.
        QCOMPARE(StartAs(UserA, true, Ini()), Stored);
        QCOMPARE(StartAs(UserB, BInGroup, Ini()), Stored);
        const TIdentity After = IdentityOf(Ini());
        QCOMPARE(After.Owner, UserA);
        QCOMPARE(After.Group, SharedGroup);
        QCOMPARE(After.Mode, Mode);
        QVERIFY(AttributesOf(Ini()) == Attributes);
    }
    QCOMPARE(FilesBeside(), QStringList{"vorlex.INI"});
}

void TestSharedFolder::ClosesRace_data() {
    QTest::addColumn<bool>("Linked");
    QTest::newRow("file replaced") << false;
    QTest::newRow("file with a second link, written in place") << true;
}

// The copy closed last wins, from what the first one stored: no torn file,
// no close lost.
void TestSharedFolder::ClosesRace() {
    QFETCH(bool, Linked);
    QVERIFY(WriteFileBytes(Ini(), "[Form1]\nTOP=0\n"));
    if (Linked)
        HardLink(Ini(), Folder() + "/alias");
    const QString Path = Ini();
    Race(
        [&] {
            TIniBatch Batch = OpenIniBatch(Path);
            WriteIniInteger("Form1", "TOP", 1, Path);
            WriteIniInteger("Form1", "FIRST", 1, Path);
            Batch.Commit();
        },
        [&] {
            TIniBatch Batch = OpenIniBatch(Path);
            WriteIniString("Form1", "TOP", "2222222222", Path);
            WriteIniInteger("Form1", "SECOND", 2, Path);
            Batch.Commit();
        });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(FileBytes(Ini()), QByteArray("[Form1]\nTOP=2222222222\nFIRST=1\nSECOND=2\n"));
    QCOMPARE(FilesBeside(),
             Linked ? QStringList({"alias", "vorlex.INI"}) : QStringList{"vorlex.INI"});
}

void TestSharedFolder::LogWritesRace_data() {
    QTest::addColumn<bool>("Linked");
    QTest::newRow("log replaced") << false;
    QTest::newRow("log with a second link, written in place") << true;
}

// Two copies print at the same moment: both entries are kept.
void TestSharedFolder::LogWritesRace() {
    QFETCH(bool, Linked);
    const QString Log = Folder() + "/vorlex.log";
    QVERIFY(WriteFileBytes(Log, "[11/12/2026]\nDURAND Paul (05/06/1940)=VAXIGRIP\n"));
    if (Linked)
        HardLink(Log, Folder() + "/alias");
    Race([&] { WriteIniString("12/12/2026", "DUPONT Jean (01/02/1950)", "VAXIGRIP", Log); },
         [&] { WriteIniString("12/12/2026", "MARTIN Anne (03/04/1960)", "INFLUVAC TETRA", Log); });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(FileBytes(Log), QByteArray("[11/12/2026]\nDURAND Paul (05/06/1940)=VAXIGRIP\n"
                                        "[12/12/2026]\nDUPONT Jean (01/02/1950)=VAXIGRIP\n"
                                        "MARTIN Anne (03/04/1960)=INFLUVAC TETRA\n"));
}

// Another program holds the file and never lets go: a write gives up after
// the wait with the write error and changes nothing; a read goes on.
void TestSharedFolder::LockThatNeverComes() {
    const QByteArray Stored = "[Form1]\nTOP=1\n";
    QVERIFY(WriteFileBytes(Ini(), Stored));
    SetLockWaitForTests(std::chrono::milliseconds(200));
    const int Holder = LockAsAnother(Ini());
    QVERIFY(Holder >= 0);
    const QString Error = QString::fromUtf8("Impossible d'écrire dans ") + Ini();
    QCOMPARE(RaisedBy([&] { WriteIniInteger("Form1", "TOP", 2, Ini()); }), Error);
    QCOMPARE(RaisedBy([&] {
                 TIniBatch Batch = OpenIniBatch(Ini());
                 WriteIniInteger("Form1", "TOP", 2, Ini());
                 Batch.Commit();
             }),
             Error);
    QCOMPARE(ReadIniInteger("Form1", "TOP", -1, Ini()), 1);
    // A start's many reads wait once for a hung holder, not each in turn.
    SetLockWaitForTests(std::chrono::seconds(2));
    QElapsedTimer Clock;
    Clock.start();
    for (int Read = 0; Read < 20; ++Read)
        QCOMPARE(ReadIniInteger("Form1", "TOP", -1, Ini()), 1);
    QVERIFY2(Clock.elapsed() < 10000, qPrintable(QString::number(Clock.elapsed())));
    close(Holder);
    QCOMPARE(FileBytes(Ini()), Stored);
    QCOMPARE(FilesBeside(), QStringList{"vorlex.INI"});
    WriteIniInteger("Form1", "TOP", 2, Ini());
    QCOMPARE(ReadIniInteger("Form1", "TOP", -1, Ini()), 2);
}

// A writer killed before putting its new file in place leaves it behind;
// the next write removes it once it is a minute old, unless a writer holds
// it.
void TestSharedFolder::LeftoversRemoved() {
    QVERIFY(WriteFileBytes(Ini(), "[Form1]\nTOP=1\n"));
    const pid_t Child = fork();
    if (Child == 0) {
        SetWriteHoldForTests([] { raise(SIGKILL); });
        WriteIniInteger("Form1", "TOP", 2, Ini());
        _exit(0);
    }
    int Status = 0;
    QCOMPARE(waitpid(Child, &Status, 0), Child);
    QVERIFY(WIFSIGNALED(Status));
    QStringList Left = FilesBeside();
    Left.removeAll("vorlex.INI");
    QCOMPARE(Left.size(), 1);
    QVERIFY(MakeOld(Folder() + "/" + Left.first()));

    const QString Held = Folder() + "/.vorlex.INI.Held01";
    const QString Young = Folder() + "/.vorlex.INI.Young1";
    const QString Others = Folder() + "/.other.INI.Old001";
    for (const QString& Path : {Held, Young, Others})
        QVERIFY(WriteFileBytes(Path, "x"));
    QVERIFY(MakeOld(Held));
    QVERIFY(MakeOld(Others));
    const int Holder = LockAsAnother(Held);
    QVERIFY(Holder >= 0);

    WriteIniInteger("Form1", "TOP", 3, Ini());
    close(Holder);
    QCOMPARE(ReadIniInteger("Form1", "TOP", -1, Ini()), 3);
    QCOMPARE(FilesBeside(), QStringList({".other.INI.Old001", ".vorlex.INI.Held01",
                                         ".vorlex.INI.Young1", "vorlex.INI"}));
}

QTEST_GUILESS_MAIN(TestSharedFolder)
#include "tst_SharedFolder.moc"
