/*
 * Bounds each libcups request by a steady-clock deadline. The constructor connects using the time
 * left as the connect timeout, then installs KeepWaiting, which libcups calls every quarter second
 * during a wait and which abandons the request once the deadline passes. Http() also checks the
 * deadline before handing out the connection. The overall bound defaults to 30 seconds, and tests
 * can override it.
 */
#include "printing/CupsConnection.h"

#include <cups/cups.h>

namespace {

std::optional<std::chrono::milliseconds>& BoundForTests() {
    static std::optional<std::chrono::milliseconds> Bound;
    return Bound;
}

// How often a wait asks whether to go on: the deadline is overshot by at
// most about this much per request.
constexpr double WaitStepSeconds = 0.25;

} // namespace

TCupsConnection::TCupsConnection(TClock::time_point Deadline) : FDeadline(Deadline) {
    const auto Left =
        std::chrono::duration_cast<std::chrono::milliseconds>(FDeadline - TClock::now()).count();
    // The deadline has already passed, so no attempt is made and the connection counts as timed
    // out.
    if (Left <= 0) {
        FTimedOut = true;
        return;
    }
    FHttp = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         int(Left), nullptr);
    // A failed connect counts as a timeout only if the deadline has passed; otherwise the
    // scheduler is unreachable and TimedOut stays false.
    if (FHttp != nullptr)
        httpSetTimeout(FHttp, WaitStepSeconds, &TCupsConnection::KeepWaiting, this);
    else if (TClock::now() >= FDeadline)
        FTimedOut = true;
}

TCupsConnection::~TCupsConnection() {
    httpClose(FHttp);
}

http_t* TCupsConnection::Http() {
    if (!FTimedOut && TClock::now() >= FDeadline)
        FTimedOut = true;
    return FTimedOut ? nullptr : FHttp;
}

// Returning 1 keeps waiting; returning 0 makes libcups abandon the request, and the flag records
// why.
int TCupsConnection::KeepWaiting(http_t* /*Http*/, void* Self) {
    auto* Connection = static_cast<TCupsConnection*>(Self);
    if (TCupsConnection::TClock::now() < Connection->FDeadline)
        return 1;
    Connection->FTimedOut = true;
    return 0;
}

std::chrono::milliseconds CupsTimeBound() {
    return BoundForTests().value_or(std::chrono::seconds(30));
}

// With the 30-second bound, requests must end 27 seconds from now, leaving 3 seconds for a cancel.
TCupsConnection::TClock::time_point CupsRequestDeadline() {
    return TCupsConnection::TClock::now() + CupsTimeBound() - CupsCancelTime();
}

std::chrono::milliseconds CupsCancelTime() {
    return CupsTimeBound() / 10;
}

void SetCupsTimeBoundForTests(std::optional<std::chrono::milliseconds> Bound) {
    BoundForTests() = Bound;
}
