#include "Unit1.h"

#include "Fields.h"
#include "forms/FormPrint.h"
#include "printing/PrinterList.h"
#include "qm32_ini.h"
#include "widgets/Application.h"
#include "widgets/Dialogs.h"

#include <QScopeGuard>

void TForm1::ImprimerExecute(TObject* /*Sender*/) {
    if (FPrinting)
        return;
    FPrinting = true;
    const auto Done = qScopeGuard([this] { FPrinting = false; });
    const QString PrinterName = CurrentPrinterName();
    if (MessageDlg(QStringLiteral("IMPRIMER LE DOCUMENT => ") + PrinterName, mtConfirmation,
                   {mbOK, mbCancel}) != mrOk)
        return;

    WriteIniString(Edit_date->Text(),
                   edit_patient->Text() + QStringLiteral(" (") + edit_DDN->Text() + u')',
                   Edit_spe->Text(), GetProgramFolder() + QStringLiteral("vorlex.log"));

    SetFieldFrames(this, bsNone);
    edit_matricule->SetFocus();
    edit_matricule->SetSelLength(0);
    const int OldHeight = Height();
    const int OldTop = Top();
    SetHeight(UnfoldedHeight);
    Application->ProcessMessages();
    try {
        PrintForm(this);
    } catch (...) {
        // A failed print must not leave the window unfolded: its height
        // would be saved at close in place of the user's own.
        SetFieldFrames(this, bsSingle);
        SetHeight(OldHeight);
        SetTop(OldTop);
        throw;
    }
    Application->ProcessMessages();
    SetFieldFrames(this, bsSingle);
    SetHeight(OldHeight);
    // A window manager may have moved the taller window up onto the screen:
    // the window is stored where it was.
    SetTop(OldTop);
    Close();
}
