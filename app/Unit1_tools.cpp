/*
 * Two menu handlers for the host's launcher line. One puts the standard line on the clipboard. The
 * other reformats the clipboard's line in place, or warns when it holds no host field.
 */
#include "Unit1.h"

#include "LauncherLine.h"
#include "input/Clipboard.h"
#include "widgets/Dialogs.h"

void TForm1::Lignerecopierdanselraccourciostrane1Click(TObject* /*Sender*/) {
    SetClipboardAsText(StandardLauncherLine());
    MessageDlg(StandardLineMessage(), mtInformation, {mbOK});
}

void TForm1::Miseenformedelalignedecommande1Click(TObject* /*Sender*/) {
    const QString Text = ClipboardAsText();
    if (!HasHostField(Text)) {
        MessageDlg(NoHostFieldMessage(), mtWarning, {mbOK});
        return;
    }
    const QString Line = FormatLauncherLine(Text);
    SetClipboardAsText(Line);
    MessageDlg(FormattedLineMessage(Line), mtInformation, {mbOK});
}
