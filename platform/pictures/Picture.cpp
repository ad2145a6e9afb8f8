#include "pictures/Picture.h"

#include "core/Exceptions.h"
#include "pictures/EmfReader.h"
#include "pictures/PictureFile.h"
#include "pictures/RasterReader.h"
#include "pictures/RawPicture.h"
#include "pictures/WmfReader.h"

#include <QFileInfo>
#include <QResource>

namespace {

// The part of the file name (not of its folder) after the last dot, as written.
QString FileExtension(const QString& FileName) {
    const QString Name = QFileInfo(FileName).fileName();
    const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
    return Dot < 0 ? QString() : Name.mid(Dot + 1);
}

QImage ReadPicture(const QString& FileName) {
    const QString Extension = FileExtension(FileName);
    const QString Key = Extension.toLower();
    QByteArray Format;
    if (Key == QLatin1String("bmp") || Key == QLatin1String("ico") || Key == QLatin1String("png")) {
        Format = Key.toLatin1();
    } else if (Key == QLatin1String("jpg") || Key == QLatin1String("jpeg")) {
        Format = "jpeg";
    } else if (Key == QLatin1String("tif") || Key == QLatin1String("tiff")) {
        Format = "tiff";
    } else if (Key != QLatin1String("wmf") && Key != QLatin1String("emf")) {
        throw EInvalidGraphic(
            QStringLiteral("Extension de fichier image inconnue (.%1)").arg(Extension));
    }

    const QByteArray Data = ReadPictureFile(FileName);
    if (Key == QLatin1String("wmf")) {
        return ReadWindowsMetafile(FileName, Data);
    }
    if (Key == QLatin1String("emf")) {
        return ReadEnhancedMetafile(FileName, Data);
    }
    return ReadRasterPicture(FileName, Data, Format);
}

} // namespace

void TPicture::LoadFromFile(const QString& FileName) {
    FImage = ReadPicture(FileName);
    if (OnChange) {
        OnChange();
    }
}

void TPicture::LoadFromResource(const QString& ResourcePath) {
    // A raw picture stored uncompressed is shown from the program's own
    // memory; any other picture is read as a file.
    const QResource Resource(ResourcePath);
    if (Resource.isValid() && Resource.compressionAlgorithm() == QResource::NoCompression) {
        QImage Raw = RawPictureImage(Resource.data(), Resource.size());
        if (!Raw.isNull()) {
            FImage = std::move(Raw);
            if (OnChange) {
                OnChange();
            }
            return;
        }
    }
    LoadFromFile(ResourcePath);
}
