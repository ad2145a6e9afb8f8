#pragma once

#include <QString>
#include <QStringList>

class TForm;

// The printer list and the current printer (the system's default one, as
// found the first time the program asks).
QStringList Printers();
// Index of the current printer in Printers(); raises EPrinter
// "Aucune imprimante par défaut sélectionnée" when there is no default
// printer.
int PrinterIndex();
QString CurrentPrinterName();

// Prints the form's client area on the current printer as one page.
void PrintForm(TForm* Form);
