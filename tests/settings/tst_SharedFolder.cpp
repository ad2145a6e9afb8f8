#include "TestFiles.h"
#include "core/Exceptions.h"
#include "qm32_ini.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Two users of one group share the program's folder and close the program
// in turn: each close writes the settings file, which must keep its owner,
// group and mode, so that the other user's next close still succeeds. The
// users are numeric ids only; no account is made on the machine.
class TestSharedFolder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void UsersCloseInTurn_data();
    void UsersCloseInTurn();

private:
    QString Folder() const { return QDir(FDir->path()).canonicalPath(); }
    QString Ini() const { return Folder() + "/vorlex.INI"; }

    std::unique_ptr<QTemporaryDir> FDir;
};

namespace {

constexpr gid_t SharedGroup = 61000;
constexpr uid_t UserA = 61001; // owns the settings file
constexpr uid_t UserB = 61002;

enum TOutcome { Written = 0, WriteError = 1, NoSuchUser = 2 };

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

// A close as the user makes it, in a child process that runs as User, of
// primary group User and of the shared group.
TOutcome CloseAs(uid_t User, const QString& Ini, int Value) {
    const pid_t Child = fork();
    if (Child == 0) {
        const gid_t Groups[] = {SharedGroup};
        if (setgroups(1, Groups) != 0 || setgid(User) != 0 || setuid(User) != 0)
            _exit(NoSuchUser);
        umask(022);
        try {
            TIniBatch Batch = OpenIniBatch(Ini);
            WriteIniInteger("Form1", "TOP", Value, Ini);
            WriteIniInteger("edit_med", "LEFT", Value + 1, Ini);
            WriteIniBool("CASES_A_COCHER", "chk_image", Value % 2 == 0, Ini);
            Batch.Commit();
        } catch (const EIniFileException&) {
            _exit(WriteError);
        }
        _exit(Written);
    }
    int Status = 0;
    if (Child < 0 || waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status))
        return NoSuchUser;
    return static_cast<TOutcome>(WEXITSTATUS(Status));
}

} // namespace

void TestSharedFolder::init() {
    if (geteuid() != 0)
        QSKIP("acting as two users needs root");
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestSharedFolder::cleanup() {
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
        const TOutcome Outcome = CloseAs(ByA ? UserA : UserB, Ini(), Round);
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
        QCOMPARE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"vorlex.INI"});
    }
    QCOMPARE(FileBytes(Alias), FileBytes(Ini()));
}

QTEST_GUILESS_MAIN(TestSharedFolder)
#include "tst_SharedFolder.moc"
