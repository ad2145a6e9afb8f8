#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TCupsConnection;
typedef struct cups_dest_s cups_dest_t;

// The scheduler's queues as lp sees them: with the user's instances, own
// options and default (lpoptions, LPDEST, PRINTER). Empty when the
// scheduler cannot be reached or does not answer in time.
class TCupsDestinations {
public:
    explicit TCupsDestinations(TCupsConnection& Connection);
    ~TCupsDestinations();
    TCupsDestinations(const TCupsDestinations&) = delete;
    TCupsDestinations& operator=(const TCupsDestinations&) = delete;

    // "queue" or "queue/instance", in the scheduler's order.
    QStringList Names() const;
    // The default destination as lp finds it (LPDEST, PRINTER, the
    // lpoptions Default line, the scheduler's default); empty when there
    // is none.
    QString DefaultName() const;
    // The destination named Name exactly; null when there is none.
    const cups_dest_t* Find(const QString& Name) const;

private:
    int FCount = 0;
    cups_dest_t* FDests = nullptr;
    QString FDefault;
};

// The printer's URI and the path to ask it on; null and empty when the
// destination has none.
const char* PrinterUri(const cups_dest_t& Dest);
QByteArray PrinterResource(const cups_dest_t& Dest);
