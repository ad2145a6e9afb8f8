#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TForm;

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

// Prints the form's client area on the current printer as one page, with
// no caret or selection highlight. Raises EPrinter "Imprimante sélectionnée
// non valide" when the page cannot be drawn, and "L'imprimante n'imprime pas
// actuellement" when the printer's scheduler does not take the job.
void PrintForm(TForm* Form);
// While set to a file name, PrintForm writes its page to that PDF file
// instead of the printer; an empty name restores the printer.
void SetPrintOutputFileForTests(const QString& FileName);
// While set, PrintForm first hands the form to Observer, so that tests can
// look at the window as it is printed.
void SetPrintObserverForTests(std::function<void(TForm*)> Observer);
