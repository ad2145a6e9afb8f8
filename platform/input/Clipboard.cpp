/*
 * Gives text access to the system clipboard through Qt, along with a switch that makes every
 * access fail for tests. OpenClipboard checks the test reason first, then whether the application
 * is graphical, and raises EClipboardException before any clipboard call is made.
 */
#include "input/Clipboard.h"

#include "core/Exceptions.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace {

QString& FailureReason() {
    static QString Reason;
    return Reason;
}

QClipboard* OpenClipboard() {
    // Empty unless a test set a failure reason; a non-empty reason skips the lookup.
    QString Reason = FailureReason();
    QClipboard* Clipboard = nullptr;
    if (Reason.isEmpty()) {
        // Without a graphical application there is no clipboard to reach.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
            Clipboard = QGuiApplication::clipboard();
        if (Clipboard == nullptr)
            Reason = QStringLiteral("aucun presse-papiers n'est disponible");
    }
    if (Clipboard == nullptr)
        throw EClipboardException(
            QStringLiteral("Impossible d'ouvrir le Presse-papiers : %1").arg(Reason));
    return Clipboard;
}

} // namespace

void SetClipboardFailureForTests(const QString& Reason) {
    FailureReason() = Reason;
}

QString ClipboardAsText() {
    const QString Text = OpenClipboard()->text(QClipboard::Clipboard);
    // The text is cut at its first NUL character, so "ab\0cd" gives "ab".
    const qsizetype Nul = Text.indexOf(QChar(u'\0'));
    return Nul < 0 ? Text : Text.left(Nul);
}

void SetClipboardAsText(const QString& Text) {
    QClipboard* Clipboard = OpenClipboard();
    Clipboard->clear(QClipboard::Clipboard);
    Clipboard->setText(Text, QClipboard::Clipboard);
}
