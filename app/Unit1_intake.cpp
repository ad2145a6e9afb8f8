/*
 * Takes the host's semicolon-separated values from the first command-line argument when the main
 * window is shown. It lists every value in the parameters window and, when there are enough
 * values, fills the voucher's upper fields and copies them into the lower ones.
 */
#include "Unit1.h"

#include "Unit2.h"
#include "core/CommandLine.h"

void TForm1::FormShow(TObject* Sender) {
    if (ParamCount() < 1)
        return;
    // Values verbatim, empty ones included: one more than there are ";".
    const QStringList Values = ParamStr(1).split(u';');

    QStringList Rows;
    Rows.reserve(Values.size());
    for (qsizetype I = 0; I < Values.size(); ++I)
        Rows << QString::number(I) + u'=' + Values.at(I);
    Form2->ValueListEditor1->AddStrings(Rows);

    // With fewer than 12 values every field keeps its text. Values past index 11 only appear in
    // the list.
    if (Values.size() >= 12) {
        edit_matricule->SetText(Values.at(0));
        edit_patient->SetText(Values.at(1) + u' ' + Values.at(2));
        edit_DDN->SetText(Values.at(3));
        Edit_code->SetText(Values.at(4));
        Edit_spe->SetText(Values.at(5));
        edit_med->ClearLines();
        edit_med->AddLine(Values.at(6) + u' ' + Values.at(7));
        edit_med->AddLine(Values.at(8));
        edit_med->AddLine(Values.at(9) + u' ' + Values.at(10));
        Edit_date->SetText(Values.at(11));

        // Copied once: later typing above does not reach the lower part.
        Edit_mAT2->SetText(edit_matricule->Text());
        Edit_PATIENT2->SetText(edit_patient->Text());
        Edit_DDN2->SetText(edit_DDN->Text());
        Edit_CODE2->SetText(Edit_code->Text());
        Edit_DATE2->SetText(Edit_date->Text());
        edit_med2->SetLines(edit_med->Lines());
    }

    // The frames are applied again even when no argument came.
    chk_encadrerClick(Sender);
}

void TForm1::VoirlesparamtresenvoysparOstrane1Click(TObject* /*Sender*/) {
    Form2->ShowModal();
}
