/*
 * Each function throws EPrinter with a fixed French message shown to the user and never returns.
 */
#include "printing/PrinterErrors.h"

#include "core/Exceptions.h"

void RaiseNoDefaultPrinter() {
    throw EPrinter(QStringLiteral("Aucune imprimante par défaut sélectionnée"));
}

void RaiseInvalidPrinter() {
    throw EPrinter(QStringLiteral("Imprimante sélectionnée non valide"));
}

void RaiseNotPrinting() {
    throw EPrinter(QStringLiteral("L'imprimante n'imprime pas actuellement"));
}
