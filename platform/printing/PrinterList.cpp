/*
 * Answers the printer list and the current printer, either from CUPS or from a test substitute,
 * through one function-local static state. The current printer is fixed on first need to the
 * default and kept for the rest of the process, while the list is fetched again on each call.
 */
#include "printing/PrinterList.h"

#include "printing/CupsConnection.h"
#include "printing/CupsDestinations.h"
#include "printing/PrinterErrors.h"

namespace {

struct TPrinterState {
    // The current printer: the default one as first found in this run.
    std::optional<QString> Current;
    // When set, stands in for the scheduler's answer.
    std::optional<TPrinterChoice> Substitute;
};

TPrinterState& State() {
    static TPrinterState Instance;
    return Instance;
}

TPrinterChoice SystemPrinters() {
    if (State().Substitute)
        return *State().Substitute;
    TCupsConnection Connection(CupsRequestDeadline());
    const TCupsDestinations Destinations(Connection);
    // A timeout raises, while an unreachable scheduler yields an empty list.
    if (Connection.TimedOut())
        RaiseNotPrinting();
    return {Destinations.Names(), Destinations.DefaultName()};
}

// Returns the first match ignoring case, or -1 when there is none.
int IndexWithoutCase(const QStringList& Names, const QString& Name) {
    for (int I = 0; I < Names.size(); ++I)
        if (Names.at(I).compare(Name, Qt::CaseInsensitive) == 0)
            return I;
    return -1;
}

const QString& CurrentName() {
    if (!State().Current) {
        const TPrinterChoice Choice = SystemPrinters();
        // Example: names {"Office", "Lab"} with default "office" give index 0, kept as "Office".
        const int Index =
            Choice.DefaultName.isEmpty() ? -1 : IndexWithoutCase(Choice.Names, Choice.DefaultName);
        if (Index < 0)
            RaiseNoDefaultPrinter();
        // Kept as the list spells it, since the system looks printers up
        // by their exact name.
        State().Current = Choice.Names.at(Index);
    }
    return *State().Current;
}

} // namespace

QStringList Printers() {
    return SystemPrinters().Names;
}

// Returns -1 when the current printer is no longer listed.
int PrinterIndex() {
    return IndexWithoutCase(Printers(), CurrentName());
}

QString CurrentPrinterName() {
    return CurrentName();
}

void SetPrintersForTests(std::optional<TPrinterChoice> Choice) {
    // No choice resets Current as well, so the next call looks up the default again; a given
    // choice keeps Current.
    if (!Choice)
        State() = TPrinterState{};
    State().Substitute = std::move(Choice);
}
