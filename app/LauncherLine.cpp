/*
 * Builds the fixed launcher line and the texts of the two launcher-line tools, and reformats a
 * pasted line. HasHostField decides whether a line gets reformatted, FormatLauncherLine rewrites
 * its separators and quotes, and each message joins its paragraphs through Paragraphs.
 */
#include "LauncherLine.h"

#include <QStringList>

namespace {

// The boxes separate their paragraphs by an empty line.
QString Paragraphs(const QStringList& Parts) {
    return Parts.join(QStringLiteral("\r\n\r\n"));
}

} // namespace

QString StandardLauncherLine() {
    return QStringLiteral(
        "\"£[SG : no securite sociale]#;£[SG : nom]#;£[SG : prénom]#;"
        "£[SG : date de naissance]#;...;VAXIGRIP;£[MR : nom]#;£[MR : prenom]#;"
        "£[MR : adresse]#;£[MR : code postal]#;£[MR : ville]#;£T: Date du jour#\"");
}

bool HasHostField(const QString& Text) {
    return Text.contains(QChar(u'£'));
}

QString FormatLauncherLine(const QString& Text) {
    QString Line = Text;
    // This runs before the "£#" replace. For example, "A£ #B" becomes "A£;#B". The result holds
    // neither pattern, so a second run finds nothing left to replace.
    Line.replace(QStringLiteral("£ #"), QStringLiteral("£;#"));
    Line.replace(QStringLiteral("£#"), QStringLiteral("£;#"));
    // Only the first character decides. A line that already begins with a quote is left as it is,
    // whatever its last character.
    if (!Line.startsWith(QChar(u'"')))
        Line = QChar(u'"') + Line + QChar(u'"');
    return Line;
}

QString StandardLineMessage() {
    return Paragraphs({StandardLauncherLine(), QStringLiteral("Est copié dans le presse papier"),
                       QStringLiteral("Faite CTRL+V pour le coller dans Ostrane")});
}

QString NoHostFieldMessage() {
    return Paragraphs(
        {QStringLiteral("Le traitement de la ligne de commande se fait dans le presse papier"),
         QStringLiteral("KAMBRO n'a pas trouvé de champ au format \"£CHAMP:OSTRANE#\" dans "
                        "le presse papier !")});
}

QString FormattedLineMessage(const QString& Line) {
    return Paragraphs(
        {QStringLiteral("La ligne de commande correctement mise en forme est actuellemnt "
                        "dans le presse papier"),
         QStringLiteral("Vous pouver la recoller dans le raccourci OSTRANE de la "
                        "passerelle.(CTRL+V)"),
         Line});
}
