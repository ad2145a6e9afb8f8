/*
 * Lists the CUPS destinations through cupsGetDests2 on a bounded connection. Each one is named
 * "queue" or "queue/instance". The default is the destination marked is_default, or else the
 * scheduler's default if it is among the listed ones. The object owns the destination array and
 * frees it on destruction. Find matches names exactly, in a linear search.
 */
#include "printing/CupsDestinations.h"

#include "printing/CupsConnection.h"

#include <cups/cups.h>

namespace {

// Example: queue "office" with instance "draft" gives "office/draft".
QString NameOf(const cups_dest_t& Dest) {
    QString Name = QString::fromUtf8(Dest.name);
    if (Dest.instance != nullptr)
        Name += QLatin1Char('/') + QString::fromUtf8(Dest.instance);
    return Name;
}

} // namespace

TCupsDestinations::TCupsDestinations(TCupsConnection& Connection) {
    http_t* Http = Connection.Http();
    // With no connection, FCount stays 0 and FDests null, so Names is empty and DefaultName is
    // empty.
    if (Http == nullptr)
        return;
    FCount = cupsGetDests2(Http, &FDests);
    // If several destinations are marked, the last one wins.
    for (int I = 0; I < FCount; ++I)
        if (FDests[I].is_default)
            FDefault = NameOf(FDests[I]);
    // The user's lpoptions without a Default line leave none marked; lp
    // then prints on the scheduler's default.
    if (FDefault.isEmpty() && FCount > 0)
        if (Http = Connection.Http(); Http != nullptr)
            if (const char* Name = cupsGetDefault2(Http); Name != nullptr && Find(Name) != nullptr)
                FDefault = QString::fromUtf8(Name);
}

TCupsDestinations::~TCupsDestinations() {
    cupsFreeDests(FCount, FDests);
}

QStringList TCupsDestinations::Names() const {
    QStringList Names;
    for (int I = 0; I < FCount; ++I)
        Names << NameOf(FDests[I]);
    return Names;
}

QString TCupsDestinations::DefaultName() const {
    return FDefault;
}

const cups_dest_t* TCupsDestinations::Find(const QString& Name) const {
    for (int I = 0; I < FCount; ++I)
        if (NameOf(FDests[I]) == Name)
            return &FDests[I];
    return nullptr;
}

// The pointer belongs to Dest's options and stays valid only while the destinations object lives.
const char* PrinterUri(const cups_dest_t& Dest) {
    return cupsGetOption("printer-uri-supported", Dest.num_options, Dest.options);
}

QByteArray PrinterResource(const cups_dest_t& Dest) {
    const char* Uri = PrinterUri(Dest);
    char Scheme[32], User[256], Host[256], Resource[1024];
    int Port = 0;
    if (Uri == nullptr ||
        httpSeparateURI(HTTP_URI_CODING_ALL, Uri, Scheme, sizeof Scheme, User, sizeof User, Host,
                        sizeof Host, &Port, Resource, sizeof Resource) < HTTP_URI_STATUS_OK)
        return QByteArray();
    return QByteArray(Resource);
}
