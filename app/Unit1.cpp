#include "Unit1.h"

#include "Fields.h"
#include "SettingsKeys.h"
#include "core/Exceptions.h"
#include "ini/ReadOnlyFile.h"
#include "pictures/Picture.h"
#include "qm32_ini.h"
#include "resources/ResourceLoader.h"
#include "widgets/Application.h"
#include "widgets/Dialogs.h"

#include <QFileInfo>

TForm1* Form1 = nullptr;
QString ImagePath;

namespace {

// The stored background picture, and whether there is a file to load: a
// folder does not count, nor a link whose target is gone; a pipe or a device
// is refused by the loader with its message.
QString StoredImagePath() {
    return ReadIniString(OptionsSection, ImageKey, GetProgramFolder() + QStringLiteral("image.png"),
                         QString());
}

bool ImageToLoad(const QString& Path) {
    const QFileInfo Stored(Path);
    return Stored.exists() && !Stored.isDir();
}

template <class T> void FindInto(TForm* Form, T*& Field, const char* Name) {
    Field = dynamic_cast<T*>(Form->FindComponent(QLatin1String(Name)));
    if (Field == nullptr)
        throw EInvalidOperation(QStringLiteral("Composant %1 absent de la fenêtre %2")
                                    .arg(QLatin1String(Name), Form->Name()));
}

} // namespace

void PrefetchStoredPicture() {
    // Whatever fails here, the create handler meets again and reports.
    try {
        const QString Stored = StoredImagePath();
        if (ImageToLoad(Stored))
            PrefetchPicture(Stored);
    } catch (const Exception&) {
    }
}

TForm1::TForm1(TComponent* AOwner) : TCaptionForm(AOwner) {
    LoadFormResource(this, QStringLiteral(":/forms/TForm1.json"));
    FindInto(this, ScrollBox1, "ScrollBox1");
    FindInto(this, Image1, "Image1");
    FindInto(this, edit_matricule, "edit_matricule");
    FindInto(this, edit_patient, "edit_patient");
    FindInto(this, edit_DDN, "edit_DDN");
    FindInto(this, Edit_code, "Edit_code");
    FindInto(this, Edit_spe, "Edit_spe");
    FindInto(this, Edit_date, "Edit_date");
    FindInto(this, edit_med, "edit_med");
    FindInto(this, Edit_mAT2, "Edit_mAT2");
    FindInto(this, Edit_PATIENT2, "Edit_PATIENT2");
    FindInto(this, Edit_DDN2, "Edit_DDN2");
    FindInto(this, Edit_CODE2, "Edit_CODE2");
    FindInto(this, Edit_DATE2, "Edit_DATE2");
    FindInto(this, edit_med2, "edit_med2");
    FindInto(this, JvDragDrop1, "JvDragDrop1");
    FindInto(this, MRControl1, "MRControl1");
    FindInto(this, PopupMenu1, "PopupMenu1");
    FindInto(this, Imprimer1, "Imprimer1");
    FindInto(this, PDF1, "PDF1");
    FindInto(this, Police1, "Police1");
    FindInto(this, Afficher1, "Afficher1");
    FindInto(this, chk_encadrer, "chk_encadrer");
    FindInto(this, chk_image, "chk_image");
    FindInto(this, chk_maxi, "chk_maxi");
    FindInto(this, Outils1, "Outils1");
    FindInto(this, Lignerecopierdanselraccourciostrane1, "Lignerecopierdanselraccourciostrane1");
    FindInto(this, Miseenformedelalignedecommande1, "Miseenformedelalignedecommande1");
    FindInto(this, VoirlesparamtresenvoysparOstrane1, "VoirlesparamtresenvoysparOstrane1");
    FindInto(this, SaveEDIT1, "SaveEDIT1");
    FindInto(this, Rinitiliser1, "Rinitiliser1");
    FindInto(this, Rinitialisertouselsrglages1, "Rinitialisertouselsrglages1");
    FindInto(this, chk_PrintAndClose, "chk_PrintAndClose");
    FindInto(this, Aide1, "Aide1");
    FindInto(this, Fermer1, "Fermer1");
    FindInto(this, FontDialog1, "FontDialog1");
    FindInto(this, ActionList1, "ActionList1");
    FindInto(this, Save_edit, "Save_edit");
    FindInto(this, Get_EDIT, "Get_EDIT");
    FindInto(this, Imprimer, "Imprimer");
    FindInto(this, JvCaptionButton1, "JvCaptionButton1");
    FindInto(this, JvCaptionButton2, "JvCaptionButton2");
    FindInto(this, JvCaptionButton3, "JvCaptionButton3");
    // A failing step of the create handler skips the rest of it; the window
    // is created all the same.
    RunHandler([this] {
        if (OnCreate)
            OnCreate(this);
    });
}

void TForm1::FormCreate(TObject*) {
    // A stored geometry that cannot be read is not applied in part: the
    // window opens where the window manager places it, at its design size,
    // as at a first start.
    const TPlacement Design = Placement();
    try {
        LoadWindowGeometry(this, QString());
    } catch (const EConvertError&) {
        SetPlacement(Design);
        throw;
    }
    LoadCheckStates(this, QString());
    ImagePath = StoredImagePath();
    if (ImageToLoad(ImagePath))
        Image1->Picture().LoadFromFile(ImagePath);
    Get_EDIT->Execute();
}

void TForm1::FormClose(TObject*, TCloseAction&) {
    // All the values of a close reach the file in one replace, or none does.
    TIniBatch Batch = OpenIniBatch(QString());
    SaveWindowGeometry(this, QString());
    SaveCheckStates(this, QString());
    Save_edit->Execute();
    Batch.Commit();
}

void TForm1::Fermer1Click(TObject*) {
    // A close that fails leaves by its exception, so the program goes on.
    Close();
    Application->Terminate();
}

void TForm1::Rinitialisertouselsrglages1Click(TObject*) {
    // A settings file without write permission is kept, even for root, and
    // read again at the next start; the result is not reported either way.
    DeleteFile(GetDefaultIniFileName());
    ShowMessage(QStringLiteral(
        "Vous devrez redémarrer l'application pour retrouver les paramètres d'usine !"));
    // Ends without closing the window, so nothing is written again.
    Application->Terminate();
}

void TForm1::chk_encadrerClick(TObject*) {
    SetFieldFrames(this, chk_encadrer->Checked() ? bsSingle : bsNone);
}
