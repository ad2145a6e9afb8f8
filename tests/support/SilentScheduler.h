#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Points libcups at the scheduler socket Path for the life of the object
// (CUPS_SERVER, which libcups reads again once told to), then back to the
// one before.
class TCupsServerFor {
public:
    explicit TCupsServerFor(const QString& Path);
    ~TCupsServerFor();
    TCupsServerFor(const TCupsServerFor&) = delete;
    TCupsServerFor& operator=(const TCupsServerFor&) = delete;

private:
    QByteArray FBefore;
    bool FWasSet;
};

// A scheduler that takes connections and never answers, as one stopped
// with SIGSTOP does: a socket in a folder of its own that listens and reads
// nothing. CUPS points at it for the life of the object.
class TSilentScheduler {
public:
    TSilentScheduler();
    ~TSilentScheduler();
    TSilentScheduler(const TSilentScheduler&) = delete;
    TSilentScheduler& operator=(const TSilentScheduler&) = delete;

    bool Listening() const { return FSocket >= 0; }

private:
    QString FFolder;
    int FSocket = -1;
    std::unique_ptr<TCupsServerFor> FServer;
};
