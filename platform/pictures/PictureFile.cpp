/*
 * Reads a picture file whole into memory and raises EInvalidGraphic with a French message when it
 * cannot: a folder, a missing file, anything but a regular file, a failed open or read, or a file
 * over MaxPictureFileBytes. A native path is opened as a descriptor without waiting and checked
 * again once open; any other path goes through QFile alone. CheckPictureSize and
 * RaiseDamagedPicture give the size limit and the damaged-picture wording shared by every picture
 * reader.
 */
#include "pictures/PictureFile.h"

#include "core/Exceptions.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseUnreadable(const QString& FileName, const QString& Reason) {
    throw EInvalidGraphic(
        QStringLiteral("Impossible de lire l'image %1 : %2").arg(FileName, Reason));
}

// Opens without waiting, so that a pipe or a device cannot block, and keeps
// only a regular file, whose size the system then knows.
void OpenRegularFile(const QString& FileName, QFile& File) {
    const QByteArray Native = QFile::encodeName(FileName);
    struct stat Status {};
    // A socket cannot even be opened: it is told apart before.
    if (::stat(Native.constData(), &Status) == 0 && !S_ISREG(Status.st_mode)) {
        RaiseUnreadable(FileName, QStringLiteral("ce n'est pas un fichier ordinaire."));
    }
    // O_NONBLOCK keeps a pipe with no writer from blocking the open itself.
    const int Fd = ::open(Native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) {
        RaiseUnreadable(FileName, errno == EACCES
                                      ? QStringLiteral("accès refusé.")
                                      : QStringLiteral("le fichier ne peut pas être ouvert."));
    }
    // When QFile refuses the descriptor it does not own it, so it is closed here by hand.
    if (!File.open(Fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(Fd);
        RaiseUnreadable(FileName, QStringLiteral("le fichier ne peut pas être ouvert."));
    }
    // The opened descriptor is checked as well, so a name replaced by a pipe or device after the
    // stat above is still refused; File owns Fd from here and closes it as the exception unwinds.
    if (::fstat(Fd, &Status) != 0 || !S_ISREG(Status.st_mode)) {
        RaiseUnreadable(FileName, QStringLiteral("ce n'est pas un fichier ordinaire."));
    }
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
    if (Info.isNativePath()) {
        OpenRegularFile(FileName, File);
    } else if (!File.open(QIODevice::ReadOnly)) {
        RaiseUnreadable(FileName, QStringLiteral("le fichier ne peut pas être ouvert."));
    }
    const qint64 Size = File.size();
    if (Size > MaxPictureFileBytes) {
        // Sizes in the message are whole mebibytes: a 300.5 MiB file reads "300 Mo ; 256 Mo au
        // plus".
        throw EInvalidGraphic(
            QStringLiteral("Le fichier image %1 est trop volumineux (%2 Mo ; %3 Mo au plus).")
                .arg(FileName, QString::number(Size / (1024 * 1024)),
                     QString::number(MaxPictureFileBytes / (1024 * 1024))));
    }
    // Size is at most 256 MiB here, so it fits in qsizetype.
    QByteArray Data(qsizetype(Size), Qt::Uninitialized);
    // A file that changes size while it is read is not read half.
    if (File.read(Data.data(), Size) != Size || !File.atEnd()) {
        RaiseUnreadable(FileName, QStringLiteral("erreur de lecture du fichier."));
    }
    return Data;
}

void CheckPictureSize(const QString& FileName, QSize Size) {
    // The product is taken in 64 bits so that two large sides cannot overflow int; 20000 x 2001
    // gives 40,020,000 pixels and is refused although each side is within its limit.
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
