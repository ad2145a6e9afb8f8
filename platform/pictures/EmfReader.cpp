/*
 * Checks an enhanced metafile's layout and size, has the helper turn it into SVG at that size,
 * then renders the SVG to an image.
 */
#include "pictures/EmfReader.h"

#include "pictures/MetafileHelper.h"
#include "pictures/MetafileStructure.h"
#include "pictures/PictureFile.h"
#include "pictures/SvgRaster.h"

QImage ReadEnhancedMetafile(const QString& FileName, const QByteArray& Data) {
    const std::optional<QSize> Size = CheckEnhancedMetafile(Data);
    if (!Size)
        RaiseDamagedPicture(FileName);
    CheckPictureSize(FileName, *Size);
    // A zero side that passes the limits is still refused as damaged. For example, a frame 10
    // hundredths of a millimetre wide gives 10 × 96 / 2540 ≈ 0.38, which rounds to 0.
    if (Size->isEmpty())
        RaiseDamagedPicture(FileName);
    const QStringList Arguments = {QStringLiteral("emf"), QString::number(Size->width()),
                                   QString::number(Size->height())};
    const QByteArray Svg = RunMetafileHelper(FileName, QStringLiteral("EMF"), Arguments, Data);
    return RenderSvgPicture(FileName, Svg, *Size);
}
