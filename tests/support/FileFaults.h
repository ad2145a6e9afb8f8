#pragma once

#include <QString>
#include <QStringList>
#include <cerrno>

// The steps by which a file is replaced, as the system sees them.
enum class TFileStep { Write, Sync, Replace };

// While it lives, watches the calls that write, flush and rename files in
// Folder, records the files put in place, and makes the steps asked for
// fail: a full or failing disk for a test. The test program's own
// definitions of these calls stand in for the C library's, for Qt as well;
// calls on other files go through unchanged.
class TFileFaults {
public:
    explicit TFileFaults(const QString& Folder);
    ~TFileFaults();
    TFileFaults(const TFileFaults&) = delete;
    TFileFaults& operator=(const TFileFaults&) = delete;

    // Every later call of Step on a file of the folder fails with Error.
    void Fail(TFileStep Step, int Error = ENOSPC);
    // Paths that a rename or a link put in place, in order.
    QStringList Placed() const;
};
