#pragma once

#include <QString>
#include <functional>

class TForm;

// Prints the form's client area on the current printer as one page of its
// default paper, at the top-left of the printable area, with no caret or
// selection highlight. Raises EPrinter "Imprimante sélectionnée non valide"
// when the page cannot be drawn, and "L'imprimante n'imprime pas
// actuellement" when the printer's scheduler does not take the job or does
// not answer in time.
void PrintForm(TForm* Form);
// While set to a file name, PrintForm writes its page to that PDF file
// instead of the printer; an empty name restores the printer.
void SetPrintOutputFileForTests(const QString& FileName);
// While set, PrintForm first hands the form to Observer, so that tests can
// look at the window as it is printed.
void SetPrintObserverForTests(std::function<void(TForm*)> Observer);
