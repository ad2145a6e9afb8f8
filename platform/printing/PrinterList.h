#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The printer list and the current printer (the system's default one, as
// found the first time the program asks). Asking the scheduler ends within
// CupsTimeBound(): a scheduler that does not answer raises EPrinter
// "L'imprimante n'imprime pas actuellement".
QStringList Printers();
// Index of the current printer in Printers(); raises EPrinter
// "Aucune imprimante par défaut sélectionnée" when there is no default
// printer.
int PrinterIndex();
QString CurrentPrinterName();

// A printer list and its default printer ("" for none).
struct TPrinterChoice {
    QStringList Names;
    QString DefaultName;
};
// Tests stand in a printer list for the system's; the current printer, once
// found, stays as the system's would. No value goes back to the system's
// printers and forgets the current printer, which is then found again at
// the next request.
void SetPrintersForTests(std::optional<TPrinterChoice> Choice);
