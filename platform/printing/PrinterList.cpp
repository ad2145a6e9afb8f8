#include "printing/PrinterList.h"
#include "core/Exceptions.h"

#include <QPrinterInfo>
#include <optional>

namespace {

struct TPrinterState {
    // The current printer: the default one as first found in this run.
    std::optional<QString> Current;
    bool Substituted = false;
    QStringList SubstituteNames;
    QString SubstituteDefault;
};

TPrinterState& State() {
    static TPrinterState Instance;
    return Instance;
}

QString DefaultPrinterName() {
    if (State().Substituted)
        return State().SubstituteDefault;
    const QPrinterInfo Default = QPrinterInfo::defaultPrinter();
    return Default.isNull() ? QString() : Default.printerName();
}

int IndexWithoutCase(const QStringList& Names, const QString& Name) {
    for (int I = 0; I < Names.size(); ++I)
        if (Names.at(I).compare(Name, Qt::CaseInsensitive) == 0)
            return I;
    return -1;
}

const QString& CurrentName() {
    if (!State().Current) {
        const QStringList Names = Printers();
        const QString Default = DefaultPrinterName();
        const int Index = Default.isEmpty() ? -1 : IndexWithoutCase(Names, Default);
        if (Index < 0)
            throw EPrinter(QStringLiteral("Aucune imprimante par défaut sélectionnée"));
        // Kept as the list spells it, since the system looks printers up
        // by their exact name.
        State().Current = Names.at(Index);
    }
    return *State().Current;
}

} // namespace

QStringList Printers() {
    if (State().Substituted)
        return State().SubstituteNames;
    return QPrinterInfo::availablePrinterNames();
}

int PrinterIndex() {
    return IndexWithoutCase(Printers(), CurrentName());
}

QString CurrentPrinterName() {
    return CurrentName();
}

void SetPrintersForTests(const QStringList& Names, const QString& DefaultName) {
    State().Substituted = true;
    State().SubstituteNames = Names;
    State().SubstituteDefault = DefaultName;
}

void ResetPrintersForTests() {
    State() = TPrinterState{};
}
