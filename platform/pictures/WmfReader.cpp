/*
 * Reads the size from the Windows metafile's header, checks it, and has the external metafile
 * helper draw the file to PNG. That PNG is then decoded as the picture. The limits travel with the
 * request, so the helper can refuse a size it works out itself.
 */
#include "pictures/WmfReader.h"

#include "pictures/MetafileHelper.h"
#include "pictures/MetafileStructure.h"
#include "pictures/PictureFile.h"
#include "pictures/RasterReader.h"

QImage ReadWindowsMetafile(const QString& FileName, const QByteArray& Data) {
    const std::optional<QSize> Size = CheckWindowsMetafile(Data);
    if (!Size)
        RaiseDamagedPicture(FileName);
    CheckPictureSize(FileName, *Size);
    const QStringList Arguments = {QStringLiteral("wmf"), QString::number(Size->width()),
                                   QString::number(Size->height()), QString::number(MaxPictureSide),
                                   QString::number(MaxPicturePixels)};
    const QByteArray Png = RunMetafileHelper(FileName, QStringLiteral("WMF"), Arguments, Data);
    QImage Image = ReadRasterPicture(FileName, Png, "png");
    // An empty size lets the helper choose its own, so only a size that was asked for must come
    // back.
    if (!Size->isEmpty() && Image.size() != *Size)
        RaiseDamagedPicture(FileName);
    Image.setDotsPerMeterX(3780);
    Image.setDotsPerMeterY(3780);
    return Image;
}
