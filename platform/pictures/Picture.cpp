#include "pictures/Picture.h"

#include "core/Exceptions.h"
#include "pictures/PictureFile.h"
#include "pictures/PictureHelper.h"
#include "pictures/RawPicture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QResource>

namespace {

// The part of the file name (not of its folder) after the last dot, as written.
QString FileExtension(const QString& FileName) {
    const QString Name = QFileInfo(FileName).fileName();
    const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
    return Dot < 0 ? QString() : Name.mid(Dot + 1);
}

// The helper's name for the format of FileName; raises EInvalidGraphic for
// an extension that names none.
QByteArray PictureFormat(const QString& FileName) {
    const QString Extension = FileExtension(FileName);
    const QString Key = Extension.toLower();
    if (Key == QLatin1String("jpg") || Key == QLatin1String("jpeg"))
        return "jpeg";
    if (Key == QLatin1String("tif") || Key == QLatin1String("tiff"))
        return "tiff";
    for (const char* Format : {"bmp", "ico", "png", "wmf", "emf"})
        if (Key == QLatin1String(Format))
            return Format;
    throw EInvalidGraphic(
        QStringLiteral("Extension de fichier image inconnue (.%1)").arg(Extension));
}

std::unique_ptr<TPictureDecoding> StartDecoding(const QString& FileName) {
    const QByteArray Format = PictureFormat(FileName);
    return std::make_unique<TPictureDecoding>(FileName, Format, ReadPictureFile(FileName));
}

// The one decoding started ahead of its load, if any.
std::unique_ptr<TPictureDecoding>& Prefetched() {
    static std::unique_ptr<TPictureDecoding> Decoding;
    static const bool ClearedAtExit = [] {
        qAddPostRoutine([] { Prefetched().reset(); });
        return true;
    }();
    Q_UNUSED(ClearedAtExit);
    return Decoding;
}

} // namespace

void PrefetchPicture(const QString& FileName) {
    try {
        Prefetched() = StartDecoding(FileName);
    } catch (const EInvalidGraphic&) {
        Prefetched().reset();
    }
}

void TPicture::LoadFromFile(const QString& FileName) {
    std::unique_ptr<TPictureDecoding> Decoding = std::move(Prefetched());
    if (!Decoding || Decoding->FileName() != FileName)
        Decoding = StartDecoding(FileName);
    FImage = Decoding->Take();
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
