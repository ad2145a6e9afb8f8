#pragma once

#include "MRControl_32.h"
#include "forms/ActionList.h"
#include "forms/CaptionButton.h"
#include "forms/CaptionForm.h"
#include "forms/DragDrop.h"
#include "forms/MenuItem.h"
#include "forms/PopupMenu.h"
#include "widgets/Edit.h"
#include "widgets/FontDialog.h"
#include "widgets/Image.h"
#include "widgets/ScrollBox.h"

// The voucher window. Its components come from its window resource; the
// handlers below are bound to their events by name.
class TForm1 : public TCaptionForm {
    Q_OBJECT
public:
    explicit TForm1(TComponent* AOwner);

    // Outer heights of the window: folded, as designed, and unfolded, where
    // the whole voucher is laid out (as it prints).
    static constexpr int FoldedHeight = 730;
    static constexpr int UnfoldedHeight = 1111;

    TScrollBox* ScrollBox1 = nullptr;
    TImage* Image1 = nullptr;
    TEdit* edit_matricule = nullptr;
    TEdit* edit_patient = nullptr;
    TEdit* edit_DDN = nullptr;
    TEdit* Edit_code = nullptr;
    TEdit* Edit_spe = nullptr;
    TEdit* Edit_date = nullptr;
    TMemo* edit_med = nullptr;
    TEdit* Edit_mAT2 = nullptr;
    TEdit* Edit_PATIENT2 = nullptr;
    TEdit* Edit_DDN2 = nullptr;
    TEdit* Edit_CODE2 = nullptr;
    TEdit* Edit_DATE2 = nullptr;
    TMemo* edit_med2 = nullptr;
    TJvDragDrop* JvDragDrop1 = nullptr;
    TMRControl* MRControl1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Imprimer1 = nullptr;
    TMenuItem* PDF1 = nullptr;
    TMenuItem* Police1 = nullptr;
    TMenuItem* Afficher1 = nullptr;
    TMenuItem* chk_encadrer = nullptr;
    TMenuItem* chk_image = nullptr;
    TMenuItem* chk_maxi = nullptr;
    TMenuItem* Outils1 = nullptr;
    TMenuItem* Lignerecopierdanselraccourciostrane1 = nullptr;
    TMenuItem* Miseenformedelalignedecommande1 = nullptr;
    TMenuItem* VoirlesparamtresenvoysparOstrane1 = nullptr;
    TMenuItem* SaveEDIT1 = nullptr;
    TMenuItem* Rinitiliser1 = nullptr;
    TMenuItem* Rinitialisertouselsrglages1 = nullptr;
    TMenuItem* chk_PrintAndClose = nullptr;
    TMenuItem* Aide1 = nullptr;
    TMenuItem* Fermer1 = nullptr;
    TFontDialog* FontDialog1 = nullptr;
    TActionList* ActionList1 = nullptr;
    TAction* Save_edit = nullptr;
    TAction* Get_EDIT = nullptr;
    TAction* Imprimer = nullptr;
    TJvCaptionButton* JvCaptionButton1 = nullptr;
    TJvCaptionButton* JvCaptionButton2 = nullptr;
    TJvCaptionButton* JvCaptionButton3 = nullptr;

public slots:
    // Start-up and life of the window.
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void Fermer1Click(TObject* Sender);
    void Rinitialisertouselsrglages1Click(TObject* Sender);
    void chk_encadrerClick(TObject* Sender);

    // Command-line intake.
    void FormShow(TObject* Sender);
    void VoirlesparamtresenvoysparOstrane1Click(TObject* Sender);

    // Field layout and mouse hooks.
    void Get_EDITExecute(TObject* Sender);
    void Save_editExecute(TObject* Sender);
    void Rinitiliser1Click(TObject* Sender);
    void EditMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void EditMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

    // View options, font, picture and help.
    void chk_imageClick(TObject* Sender);
    void chk_maxiClick(TObject* Sender);
    void Image1DblClick(TObject* Sender);
    void Police1Click(TObject* Sender);
    void JvDragDrop1Drop(TObject* Sender, QPoint Pos, const QStringList& Value);
    void JvCaptionButton2Click(TObject* Sender);
    void AideClick(TObject* Sender);

    // Printing.
    void ImprimerExecute(TObject* Sender);

    // Launcher command-line tools.
    void Lignerecopierdanselraccourciostrane1Click(TObject* Sender);
    void Miseenformedelalignedecommande1Click(TObject* Sender);

private:
    // Set while a print runs, whose message processing could start another.
    bool FPrinting = false;
};

extern TForm1* Form1;
// Path of the background picture, set at creation and by every drop.
extern QString ImagePath;

// Starts decoding the stored background picture, so that the main window's
// create handler, which loads it, finds it ready. Reports nothing.
void PrefetchStoredPicture();
