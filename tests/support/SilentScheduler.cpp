#include "SilentScheduler.h"

#include <QByteArray>
#include <QDir>
#include <cstring>
#include <cups/cups.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

TCupsServerFor::TCupsServerFor(const QString& Path)
    : FBefore(qgetenv("CUPS_SERVER")), FWasSet(qEnvironmentVariableIsSet("CUPS_SERVER")) {
    qputenv("CUPS_SERVER", Path.toLocal8Bit());
    // Passing nullptr makes libcups drop its cached server and take the default again, which reads
    // CUPS_SERVER.
    cupsSetServer(nullptr);
}

TCupsServerFor::~TCupsServerFor() {
    if (FWasSet)
        qputenv("CUPS_SERVER", FBefore);
    else
        qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

TSilentScheduler::TSilentScheduler() {
    char Template[] = "/tmp/vorlex-silent.XXXXXX";
    // On failure the folder stays empty and no server is set, so CUPS is left untouched.
    if (mkdtemp(Template) == nullptr)
        return;
    FFolder = QString::fromLocal8Bit(Template);
    const QByteArray Path = (FFolder + QStringLiteral("/cups.sock")).toLocal8Bit();
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // The address was zeroed and at most size - 1 bytes are copied, so the path stays
    // zero-terminated even when cut short.
    std::strncpy(Address.sun_path, Path.constData(), sizeof Address.sun_path - 1);
    FSocket = socket(AF_UNIX, SOCK_STREAM, 0);
    // A listening socket with a backlog lets clients connect without accept ever being called, so
    // they hang waiting for a reply.
    if (FSocket >= 0 &&
        (bind(FSocket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0 ||
         listen(FSocket, 64) != 0)) {
        close(FSocket);
        FSocket = -1;
    }
    // CUPS is pointed at the path even when the socket failed; Listening reports that case.
    FServer = std::make_unique<TCupsServerFor>(QString::fromLocal8Bit(Path));
}

TSilentScheduler::~TSilentScheduler() {
    // The environment is restored before the socket closes, so libcups is no longer aimed at it.
    FServer.reset();
    if (FSocket >= 0)
        close(FSocket);
    if (!FFolder.isEmpty())
        QDir(FFolder).removeRecursively();
}
