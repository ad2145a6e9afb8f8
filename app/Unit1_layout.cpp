/*
 * Restores and saves each field's place and width through the settings file, and can line the edit
 * boxes up in a column. It also passes a press or move of the mouse on a field to the
 * move-and-resize component.
 */
#include "Unit1.h"

#include "Fields.h"
#include "SettingsKeys.h"
#include "qm32_ini.h"
#include "widgets/Dialogs.h"

// Tops are stored in the picture's coordinates, so that a close while the
// picture is scrolled moves nothing at the next start; a field's Top counts
// from the visible part of the scroll box.
void TForm1::Get_EDITExecute(TObject*) {
    const int Scrolled = ScrollBox1->ScrollPosition();
    for (int I = 0; I < ComponentCount(); ++I) {
        TCustomEdit* Field = AsField(Components(I));
        if (Field == nullptr)
            continue;
        const QString Section = Field->Name();
        // The default is the current Top plus the scroll, so a missing key leaves Top unchanged.
        // For example, a stored 500 with the box scrolled by 120 gives a Top of 380.
        Field->SetTop(ReadIniInteger(Section, FieldTopKey, Field->Top() + Scrolled, QString()) -
                      Scrolled);
        Field->SetLeft(ReadIniInteger(Section, FieldLeftKey, Field->Left(), QString()));
        Field->SetWidth(ReadIniInteger(Section, FieldWidthKey, Field->Width(), QString()));
        // An empty stored name leaves the font as it is, as for any font.
        const QString FontName =
            ReadIniString(FontSection, FontNameKey, Field->Font().Name(), QString());
        if (!FontName.isEmpty())
            Field->Font().SetName(FontName);
        // Every field reads the same FONT section, so all of them end up with one size.
        Field->Font().SetSize(
            ReadIniInteger(FontSection, FontSizeKey, Field->Font().Size(), QString()));
        Field->SetBorderStyle(chk_encadrer->Checked() ? bsSingle : bsNone);
    }
}

void TForm1::Save_editExecute(TObject*) {
    const int Scrolled = ScrollBox1->ScrollPosition();
    // The writes below reach the file together when Commit runs.
    TIniBatch Batch = OpenIniBatch(QString());
    for (int I = 0; I < ComponentCount(); ++I) {
        const TCustomEdit* Field = AsField(Components(I));
        if (Field == nullptr)
            continue;
        const QString Section = Field->Name();
        // This adds back the scroll to mirror the read in Get_EDITExecute. With Top 380 and a
        // scroll of 120, the value 500 is stored.
        WriteIniInteger(Section, FieldTopKey, Field->Top() + Scrolled, QString());
        WriteIniInteger(Section, FieldLeftKey, Field->Left(), QString());
        WriteIniInteger(Section, FieldWidthKey, Field->Width(), QString());
    }
    Batch.Commit();
}

void TForm1::Rinitiliser1Click(TObject*) {
    const QString Text =
        QStringLiteral("Repositionner tous les champs en haut de l'écran ?\r\n\r\n"
                       "Pour retrouver les positions d'origine : choisir l'option => "
                       "\"Réglage d'usine\"");
    if (MessageDlg(Text, mtConfirmation, {mbOK, mbCancel}) != mrOk)
        return;
    // N starts counting at 1 for the first edit box found.
    int N = 0;
    for (int I = 0; I < ComponentCount(); ++I) {
        // This uses a cast to TEdit rather than AsField. A TMemo that does not derive from TEdit
        // therefore keeps its place.
        auto* Edit = dynamic_cast<TEdit*>(Components(I));
        if (Edit == nullptr)
            continue;
        ++N;
        // The first edit box goes to top 82 and the second to 114, spaced 32 apart below 50. Tops
        // count from the visible part of the scroll box.
        Edit->SetTop(50 + 32 * N);
        Edit->SetLeft(50);
        Edit->SetWidth(200);
    }
}

void TForm1::EditMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
    if (auto* Field = qobject_cast<TControl*>(Sender))
        MRControl1->MoveAndResizeControl(Field);
}

void TForm1::EditMouseMove(TObject* Sender, TShiftState, int, int) {
    if (auto* Field = qobject_cast<TControl*>(Sender))
        MRControl1->ShowResizingZone(Field);
}
