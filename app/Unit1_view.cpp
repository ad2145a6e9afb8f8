/*
 * Handles the view options: picture visibility, folded or unfolded height, the fields' shared
 * font, a dropped background picture, the caption button's popup menu and the help text.
 */
#include "Unit1.h"

#include "Fields.h"
#include "SettingsKeys.h"
#include "input/CurrentInput.h"
#include "qm32_ini.h"
#include "widgets/Application.h"
#include "widgets/Dialogs.h"

namespace {

// Copies only the name, size and style. The target keeps any other font property it had.
void CopyFont(const TFont& From, TFont& To) {
    To.SetName(From.Name());
    To.SetSize(From.Size());
    To.SetStyle(From.Style());
}

} // namespace

void TForm1::chk_imageClick(TObject* /*Sender*/) {
    Image1->SetVisible(chk_image->Checked());
}

void TForm1::chk_maxiClick(TObject* /*Sender*/) {
    // The tick alone sets the height: 1111 when checked, 730 when not.
    SetHeight(chk_maxi->Checked() ? UnfoldedHeight : FoldedHeight);
}

void TForm1::Image1DblClick(TObject* /*Sender*/) {
    // The tick decides, not the height the window happens to have.
    if (chk_maxi->Checked()) {
        SetHeight(FoldedHeight);
        chk_maxi->SetChecked(false);
    } else {
        SetHeight(UnfoldedHeight);
        chk_maxi->SetChecked(true);
    }
}

void TForm1::Police1Click(TObject* /*Sender*/) {
    // The dialog opens on the first field's font, taken as the shared one.
    CopyFont(edit_matricule->Font(), FontDialog1->Font);
    if (!FontDialog1->Execute())
        return;
    const TFont& Chosen = FontDialog1->Font;
    for (int I = 0; I < ComponentCount(); ++I) {
        TCustomEdit* Field = AsField(Components(I));
        if (Field == nullptr)
            continue;
        // This covers every field, memos included.
        CopyFont(Chosen, Field->Font());
        // Each field repaints before the next one changes.
        Application->ProcessMessages();
    }
    // The style is not stored. At the next start Get_EDITExecute restores only the name and size.
    WriteIniString(FontSection, FontNameKey, Chosen.Name(), QString());
    WriteIniInteger(FontSection, FontSizeKey, Chosen.Size(), QString());
}

void TForm1::JvDragDrop1Drop(TObject* /*Sender*/, QPoint /*Pos*/, const QStringList& Value) {
    if (Value.isEmpty())
        return;
    // Only the first dropped file is used; any others are ignored.
    ImagePath = Value.first();
    Image1->Picture().LoadFromFile(ImagePath);
    // Stored only once the picture has loaded.
    WriteIniString(OptionsSection, ImageKey, ImagePath, QString());
}

void TForm1::JvCaptionButton2Click(TObject* /*Sender*/) {
    const QPoint Pointer = Input().GetCursorPos();
    // The menu opens 200 left of and 10 below the pointer. For example, a pointer at (900, 40)
    // opens it at (700, 50).
    PopupMenu1->Popup(Pointer.x() - 200, Pointer.y() + 10);
}

void TForm1::AideClick(TObject* /*Sender*/) {
    const QStringList Lines = {
        QStringLiteral("Pour déplacer un champ:"),
        QStringLiteral("TOUCHE CTRL"),
        QString(),
        QStringLiteral("Pour redimensionner un champ:"),
        QStringLiteral("TOUCHE MAJ"),
        QString(),
        QStringLiteral("ATTENTION la souris doit être parfaitement immobile au moment précis du "
                       "clic sur le champ"),
    };
    MessageDlg(Lines.join(QStringLiteral("\r\n")), mtInformation, {mbOK});
}
