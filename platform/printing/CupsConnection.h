#pragma once

#include <chrono>
#include <optional>

typedef struct _http_s http_t;

// A connection of the program's own to the CUPS scheduler on which every
// request gives up at a deadline, so that a scheduler that stops answering
// never holds the program. Requests made after the deadline are not sent.
class TCupsConnection {
public:
    using TClock = std::chrono::steady_clock;

    explicit TCupsConnection(TClock::time_point Deadline);
    ~TCupsConnection();
    TCupsConnection(const TCupsConnection&) = delete;
    TCupsConnection& operator=(const TCupsConnection&) = delete;

    // Null when the scheduler cannot be reached or the deadline has passed;
    // never pass it on unchecked, since libcups reads null as its own
    // connection, which has no bound.
    http_t* Http();
    // True once a request has given up waiting for the scheduler.
    bool TimedOut() const { return FTimedOut; }

private:
    static int KeepWaiting(http_t* Http, void* Self);

    TClock::time_point FDeadline;
    http_t* FHttp = nullptr;
    bool FTimedOut = false;
};

// How long the requests of one print may take in all: 30 seconds, plenty
// for a scheduler on this machine.
std::chrono::milliseconds CupsTimeBound();
// When the requests of a print or of a look at the printers must end: a
// tenth of the bound is kept for what libcups overshoots a deadline by and
// for cancelling a job left incomplete.
TCupsConnection::TClock::time_point CupsRequestDeadline();
// How long the cancel of a job left incomplete may take, on a connection of
// its own.
std::chrono::milliseconds CupsCancelTime();
// Tests shorten the bound; no value restores 30 seconds.
void SetCupsTimeBoundForTests(std::optional<std::chrono::milliseconds> Bound);
