#pragma once

#include <QString>
#include <functional>
#include <vector>

// Modal message boxes with French captions and buttons, centred on the
// screen. Tests answer them instead (SetMessageBoxAnswerForTests).
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbClose };
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrClose = 8;

int MessageDlg(const QString& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons);
// A plain box: no icon, one OK button, the application's title as caption.
void ShowMessage(const QString& Msg);

// The caption a box of this type carries ("Confirmer", "Erreur", ...).
QString MessageBoxCaption(TMsgDlgType DlgType);

struct TMessageBoxRecord {
    TMsgDlgType Type;
    QString Caption;
    QString Text;
    TMsgDlgButtons Buttons;
};
// While an answer is set, every box is handed to it instead of being shown, and
// its result is the box's answer.
using TMessageBoxAnswer = std::function<int(const TMessageBoxRecord&)>;
void SetMessageBoxAnswerForTests(TMessageBoxAnswer Answer);
