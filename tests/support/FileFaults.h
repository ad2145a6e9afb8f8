#pragma once

#include <QString>
#include <QStringList>
#include <cerrno>

// The steps by which a file is written or replaced, as the system sees them.
enum class TFileStep { Write, Sync, Replace, Close };

// While it lives, watches the calls that write, flush, close and rename
// files in Folder, records the files put in place, and makes the steps
// asked for fail: a full or failing disk for a test. The test program's own
// definitions of these calls stand in for the C library's, for Qt as well;
// calls on other files go through unchanged.
class TFileFaults {
public:
    explicit TFileFaults(const QString& Folder);
    ~TFileFaults();
    TFileFaults(const TFileFaults&) = delete;
    TFileFaults& operator=(const TFileFaults&) = delete;

    // The next Times calls of Step (every later one when Times is -1) on a
    // file of the folder, or on OnlyFile alone when given, fail with Error.
    // A failing close still closes the file.
    void Fail(TFileStep Step, int Error = ENOSPC, const QString& OnlyFile = QString(),
              int Times = -1);
    // Paths that a rename or a link put in place, in order.
    QStringList Placed() const;
};
