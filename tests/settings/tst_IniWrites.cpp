#include "FileFaults.h"
#include "TestFiles.h"
#include "core/Exceptions.h"
#include "qm32_ini.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>

// A write that fails leaves the file as it was; a batch of writes reaches
// the file as one replace, or not at all.
class TestIniWrites : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void FailedWriteLeavesTheFile_data();
    void FailedWriteLeavesTheFile();
    void FullDisk_data();
    void FullDisk();
    void BatchIsOneReplace();
    void BatchLeftWithoutCommitDropsItsWrites();
    void NestedBatchJoinsTheOuterOne();

private:
    QString Folder() const { return QDir(FDir->path()).canonicalPath(); }
    QString Ini() const { return Folder() + "/vorlex.INI"; }
    QStringList FilesBeside() const {
        return QDir(Folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    int TimesPlaced(const TFileFaults& Faults) const {
        return static_cast<int>(Faults.Placed().count(Ini()));
    }

    std::unique_ptr<QTemporaryDir> FDir;
    QString FMounted;
};

namespace {

enum TFault { ReadOnlyFile, ReadOnlyFolder, MissingFolder, FailedWrite, FailedSync, FailedRename };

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

QString RaisedBy(const std::function<void()>& Write) {
    try {
        Write();
    } catch (const EIniFileException& E) {
        return E.Message();
    }
    return QString();
}

} // namespace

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
        {"flush to disk fails", FailedSync}, {"rename fails", FailedRename}};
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
    QTest::newRow("one write") << false;
    QTest::newRow("batch") << true;
}

// A real full file system: a tiny one mounted for the test (root only).
void TestIniWrites::FullDisk() {
    QFETCH(bool, Batched);
    if (geteuid() != 0)
        QSKIP("mounting a small file system needs root");
    if (mount("tmpfs", QFile::encodeName(Folder()).constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("no tmpfs can be mounted here");
    FMounted = Folder();
    QVERIFY(WriteFileBytes(Ini(), Stored));
    QFile Filler(Folder() + "/filler");
    QVERIFY(Filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray Block(1024, 'f');
    while (Filler.write(Block) == Block.size()) {
    }
    Filler.close();

    QCOMPARE(RaisedBy([&] { WriteSome(Ini(), Batched); }),
             QString::fromUtf8("Impossible d'écrire dans ") + Ini());
    QCOMPARE(FileBytes(Ini()), Stored);
    QCOMPARE(FilesBeside(), QStringList({"filler", "vorlex.INI"}));

    // Room again: the same writes go through.
    QVERIFY(QFile::remove(Filler.fileName()));
    WriteSome(Ini(), Batched);
    QCOMPARE(ReadIniInteger("S", "K", -1, Ini()), 2);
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

QTEST_GUILESS_MAIN(TestIniWrites)
#include "tst_IniWrites.moc"
