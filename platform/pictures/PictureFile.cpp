#include "pictures/PictureFile.h"

#include "core/Exceptions.h"

#include <QFile>
#include <QFileInfo>

namespace {

[[noreturn]] void RaiseUnreadable(const QString& FileName, const QString& Reason) {
    throw EInvalidGraphic(
        QStringLiteral("Impossible de lire l'image %1 : %2").arg(FileName, Reason));
}

} // namespace

QByteArray ReadPictureFile(const QString& FileName) {
    const QFileInfo Info(FileName);
    if (Info.isDir()) {
        RaiseUnreadable(FileName, QStringLiteral("c'est un dossier, pas un fichier."));
    }
    if (!Info.exists()) {
        RaiseUnreadable(FileName, QStringLiteral("le fichier n'existe pas."));
    }
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        RaiseUnreadable(FileName, Info.isReadable()
                                      ? QStringLiteral("le fichier ne peut pas être ouvert.")
                                      : QStringLiteral("accès refusé."));
    }
    if (File.size() > MaxPictureFileBytes) {
        throw EInvalidGraphic(
            QStringLiteral("Le fichier image %1 est trop volumineux (%2 Mo ; %3 Mo au plus).")
                .arg(FileName, QString::number(File.size() / (1024 * 1024)),
                     QString::number(MaxPictureFileBytes / (1024 * 1024))));
    }
    QByteArray Data = File.read(MaxPictureFileBytes + 1);
    if (File.error() != QFileDevice::NoError || Data.size() > MaxPictureFileBytes) {
        RaiseUnreadable(FileName, QStringLiteral("erreur de lecture du fichier."));
    }
    return Data;
}

void CheckPictureSize(const QString& FileName, QSize Size) {
    const qint64 Pixels = qint64(Size.width()) * Size.height();
    if (Size.width() > MaxPictureSide || Size.height() > MaxPictureSide ||
        Pixels > MaxPicturePixels) {
        throw EInvalidGraphic(
            QStringLiteral("L'image %1 est trop grande (%2 x %3 pixels).")
                .arg(FileName, QString::number(Size.width()), QString::number(Size.height())));
    }
}

void RaiseDamagedPicture(const QString& FileName) {
    throw EInvalidGraphic(
        QStringLiteral("Le fichier image %1 est endommagé ou illisible.").arg(FileName));
}
