/*
 * Shows modal message boxes, or hands them to a test answer instead. ShowBox first checks the
 * answer stored in a function-local static and, when one is set, returns its result without
 * showing anything. Otherwise it builds a TMessageBox with French button labels from ButtonTexts,
 * runs it with exec(), and maps the clicked button back to its result code. Escape and the close
 * box mark the box Dismissed, and a dismissed box returns mrCancel. MessageDlg and ShowMessage
 * only fill the record, taking the caption from MessageBoxCaption.
 */
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

namespace {

TMessageBoxAnswer& Answer() {
    // Built on first use and shared by every box; while it holds no function, real boxes are
    // shown.
    static TMessageBoxAnswer Instance;
    return Instance;
}

struct TButtonText {
    TMsgDlgBtn Button;
    const char* Text;
    int Result;
};

// TextOf searches this table in order; the entry at index 2, OK, is its fallback. An '&' marks the
// label's keyboard mnemonic.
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

const TButtonText& TextOf(TMsgDlgBtn Button) {
    for (const TButtonText& Entry : ButtonTexts)
        if (Entry.Button == Button)
            return Entry;
    // A button missing from the table shows as OK and answers mrOk.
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

// Escape and the close box answer Cancel, whatever the buttons. Lines that
// fit on the screen stay whole: Qt wraps any text wider than half the
// screen, which left the "!" of a short sentence alone on a second line.
class TMessageBox : public QMessageBox {
public:
    // Set by Escape or an accepted close; ShowBox reads it after exec() returns and then ignores
    // clickedButton().
    bool Dismissed = false;

protected:
    void keyPressEvent(QKeyEvent* Event) override {
        if (Event->matches(QKeySequence::Cancel) && escapeButton() != nullptr)
            Dismissed = true;
        QMessageBox::keyPressEvent(Event);
    }

    void closeEvent(QCloseEvent* Event) override {
        // The base class decides whether the close is accepted, so the check comes after it.
        QMessageBox::closeEvent(Event);
        if (Event->isAccepted())
            Dismissed = true;
    }

    void showEvent(QShowEvent* Event) override {
        // Runs before the base showEvent, so the label's minimum width is in place when Qt sizes
        // the box.
        KeepLinesWhole();
        QMessageBox::showEvent(Event);
        // Centred once Qt has given the box its final size; move() places
        // the frame.
        if (QScreen* Screen = QGuiApplication::primaryScreen())
            move(Screen->geometry().center() - QRect(QPoint(), frameGeometry().size()).center());
    }

private:
    void KeepLinesWhole() {
        // The label is found by Qt's internal object name; without it Qt's own wrapping stays.
        auto* Label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (Label == nullptr || screen() == nullptr)
            return;
        // Beyond this width Qt breaks lines anywhere; leave room for the
        // icon and the margins.
        const int ScreenWidth = screen()->availableGeometry().width();
        // For a 1920-pixel screen: min(1440, 1000) - 200 = 800. For a 900-pixel screen: 900 - 200
        // = 700.
        const int Limit =
            (ScreenWidth <= 1024 ? ScreenWidth : std::min(ScreenWidth - 480, 1000)) - 200;
        int Widest = 0;
        // Splits on "\n" or "\r\n" and measures each line, with 4 pixels of slack.
        for (const QString& Line : text().split(QRegularExpression(QStringLiteral("\\r?\\n"))))
            Widest = std::max(Widest, Label->fontMetrics().horizontalAdvance(Line) + 4);
        // The label is never made wider than Limit, so a longer line still wraps. A widest line of
        // 300 pixels on a 1920-pixel screen gives min(304, 800) = 304.
        Label->setMinimumWidth(std::min(Widest, Limit));
    }
};

int ShowBox(const TMessageBoxRecord& Record) {
    if (Answer())
        return Answer()(Record);
    TMessageBox Box;
    Box.setWindowTitle(Record.Caption);
    Box.setText(Record.Text);
    Box.setIcon(IconOf(Record.Type));
    std::vector<std::pair<QAbstractButton*, int>> Results;
    for (TMsgDlgBtn Button : Record.Buttons) {
        const TButtonText& Text = TextOf(Button);
        // Every button has ActionRole, so the result comes from the Results pairs and not from
        // exec().
        QPushButton* Push = Box.addButton(QString::fromUtf8(Text.Text), QMessageBox::ActionRole);
        Results.emplace_back(Push, Text.Result);
        // OK becomes the Enter default.
        if (Button == mbOK)
            Box.setDefaultButton(Push);
    }
    // Without an escape button the box ignores Escape and its close box.
    if (!Results.empty())
        Box.setEscapeButton(Results.front().first);
    Box.exec();
    if (!Box.Dismissed)
        for (const auto& [Push, Result] : Results)
            if (Box.clickedButton() == Push)
                return Result;
    // Also reached when Buttons is empty or no listed button was clicked.
    return mrCancel;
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
    default:
        // Covers mtCustom.
        return QCoreApplication::applicationName();
    }
}

int MessageDlg(const QString& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons) {
    return ShowBox({DlgType, MessageBoxCaption(DlgType), Msg, Buttons});
}

void ShowMessage(const QString& Msg) {
    // mtCustom gives the box no icon through IconOf.
    ShowBox({mtCustom, MessageBoxCaption(mtCustom), Msg, {mbOK}});
}

void SetMessageBoxAnswerForTests(TMessageBoxAnswer NewAnswer) {
    // Passing an empty function brings real boxes back.
    Answer() = std::move(NewAnswer);
}
