/*
 * Shows message boxes with French captions and button texts through QMessageBox, unless a hook is
 * installed. A hook receives the record and its return value is used as the result. ShowBox adds
 * one button per requested TMsgDlgBtn in the order given, takes texts and results from
 * ButtonTexts, and maps the clicked button back to its modal result.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

// An empty std::function means no hook, and the real box is shown.
TMessageBoxHook& Hook() {
    static TMessageBoxHook Instance;
    return Instance;
}

struct TButtonText {
    TMsgDlgBtn Button;
    const char* Text;
    int Result;
};

const TButtonText ButtonTexts[] = {
    {mbYes, "&Oui", mrYes},
    {mbNo, "&Non", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Annuler", mrCancel},
    {mbAbort, "&Abandonner", mrAbort},
    {mbRetry, "&Réessayer", mrRetry},
    {mbIgnore, "&Ignorer", mrIgnore},
    {mbClose, "Fer&mer", mrClose},
};

// A button missing from the table falls back to ButtonTexts[2], so it shows "OK" and answers mrOk.
const TButtonText& TextOf(TMsgDlgBtn Button) {
    for (const TButtonText& Entry : ButtonTexts)
        if (Entry.Button == Button)
            return Entry;
    return ButtonTexts[2];
}

QMessageBox::Icon IconOf(TMsgDlgType DlgType) {
    switch (DlgType) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

int ShowBox(const TMessageBoxRecord& Record) {
    if (Hook())
        return Hook()(Record);
    QMessageBox Box;
    Box.setWindowTitle(Record.Caption);
    Box.setText(Record.Text);
    Box.setIcon(IconOf(Record.Type));
    QAbstractButton* Escape = nullptr;
    QAbstractButton* Last = nullptr;
    std::vector<std::pair<QAbstractButton*, int>> Results;
    for (TMsgDlgBtn Button : Record.Buttons) {
        const TButtonText& Text = TextOf(Button);
        QPushButton* Push = Box.addButton(QString::fromUtf8(Text.Text), QMessageBox::ActionRole);
        Results.emplace_back(Push, Text.Result);
        if (Button == mbOK)
            Box.setDefaultButton(Push);
        if (Button == mbCancel)
            Escape = Push;
        Last = Push;
    }
    // Escape and the close box answer Cancel when there is one.
    Box.setEscapeButton(Escape != nullptr ? Escape : Last);
    // The size is fixed before centring, so rect() already has the final size.
    Box.adjustSize();
    if (QScreen* Screen = QGuiApplication::primaryScreen())
        Box.move(Screen->geometry().center() - Box.rect().center());
    Box.exec();
    for (const auto& [Push, Result] : Results)
        if (Box.clickedButton() == Push)
            return Result;
    // When no listed button was clicked, the answer is mrCancel if Cancel was offered and mrNone
    // otherwise.
    return Escape != nullptr ? mrCancel : mrNone;
}

} // namespace

QString MessageBoxCaption(TMsgDlgType DlgType) {
    switch (DlgType) {
    case mtWarning:
        return QStringLiteral("Avertissement");
    case mtError:
        return QStringLiteral("Erreur");
    case mtInformation:
        return QStringLiteral("Informations");
    case mtConfirmation:
        return QStringLiteral("Confirmer");
    // mtCustom takes this branch, so ShowMessage is captioned with the application name.
    default:
        return QCoreApplication::applicationName();
    }
}

int MessageDlg(const QString& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons) {
    return ShowBox({DlgType, MessageBoxCaption(DlgType), Msg, Buttons});
}

void ShowMessage(const QString& Msg) {
    ShowBox({mtCustom, MessageBoxCaption(mtCustom), Msg, {mbOK}});
}

void SetMessageBoxHook(TMessageBoxHook NewHook) {
    Hook() = std::move(NewHook);
}
