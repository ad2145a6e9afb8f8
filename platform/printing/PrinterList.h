#pragma once

#include <QString>
#include <QStringList>

// The printer list and the current printer (the system's default one, as
// found the first time the program asks).
QStringList Printers();
// Index of the current printer in Printers(); raises EPrinter
// "Aucune imprimante par défaut sélectionnée" when there is no default
// printer.
int PrinterIndex();
QString CurrentPrinterName();
// Tests stand in a printer list and a default printer ("" for none) for the
// system's. Reset goes back to the system's printers and forgets the current
// printer, which is then found again at the next request.
void SetPrintersForTests(const QStringList& Names, const QString& DefaultName);
void ResetPrintersForTests();
