#include "pictures/EmfReader.h"

#include "pictures/ByteReader.h"
#include "pictures/MetafileLibraries.h"
#include "pictures/PictureFile.h"
#include "pictures/SvgRaster.h"

#include <cmath>
#include <cstdlib>
#include <emf2svg.h>

namespace {

constexpr quint32 EmrHeader = 1;
constexpr quint32 EmrEof = 14;
constexpr quint32 EmfSignature = 0x464D4520;
constexpr qsizetype MinHeaderBytes = 88;

// Checks the header and walks the records up to EMR_EOF, all inside the
// data, before libemf2svg parses anything.
bool EmfStructureValid(const QByteArray& Data) {
    const ByteReader In(Data);
    const qint64 HeaderBytes = In.U32LE(4);
    if (In.Size() < MinHeaderBytes || In.U32LE(0) != EmrHeader || HeaderBytes < MinHeaderBytes ||
        In.U32LE(40) != EmfSignature || HeaderBytes > In.Size()) {
        return false;
    }
    qsizetype Pos = 0;
    while (Pos + 8 <= In.Size()) {
        const qint64 Bytes = In.U32LE(Pos + 4);
        if (Bytes < 8 || Bytes % 4 != 0 || Pos + Bytes > In.Size()) {
            return false;
        }
        if (In.U32LE(Pos) == EmrEof) {
            return true;
        }
        Pos += Bytes;
    }
    return false;
}

// The frame rectangle is in hundredths of a millimetre, its edges included.
QSize NaturalSize(const QByteArray& Data) {
    const ByteReader In(Data);
    const auto Signed = [&In](qsizetype Pos) { return qint64(qint32(In.U32LE(Pos))); };
    const qint64 FrameWidth = std::llabs(Signed(32) - Signed(24));
    const qint64 FrameHeight = std::llabs(Signed(36) - Signed(28));
    const auto Pixels = [](qint64 Hundredths) {
        return int(qMin<qint64>(std::llround(double(Hundredths) * 96 / 2540), 1 << 30));
    };
    return QSize(Pixels(FrameWidth), Pixels(FrameHeight));
}

} // namespace

QImage ReadEnhancedMetafile(const QString& FileName, const QByteArray& Data) {
    if (!EmfStructureValid(Data)) {
        RaiseDamagedPicture(FileName);
    }
    const QSize Size = NaturalSize(Data);
    CheckPictureSize(FileName, Size);
    if (Size.isEmpty()) {
        RaiseDamagedPicture(FileName);
    }

    static const auto Emf2Svg =
        MetafileFunctionAs<decltype(&emf2svg)>("libemf2svg.so.1", "emf2svg", QStringLiteral("EMF"));
    static char NameSpace[] = "";
    generatorOptions Options{};
    Options.nameSpace = NameSpace;
    Options.svgDelimiter = true;
    Options.imgWidth = Size.width();
    Options.imgHeight = Size.height();
    QByteArray Content = Data;
    char* Out = nullptr;
    size_t OutLength = 0;
    const int Converted =
        Emf2Svg(Content.data(), size_t(Content.size()), &Out, &OutLength, &Options);
    const QByteArray Svg = Out != nullptr ? QByteArray(Out, qsizetype(OutLength)) : QByteArray();
    std::free(Out);
    if (Converted == 0 || Svg.isEmpty()) {
        RaiseDamagedPicture(FileName);
    }
    return RenderSvgPicture(FileName, Svg, Size);
}
