/*
 * Decodes a Windows metafile into an opaque RGB32 image through libwmf's gd renderer. The size
 * comes from the placeable header's frame when there is one, or else from libwmf's display size at
 * 96 dpi, and is checked against the limits before anything is drawn. WmfSession owns the libwmf
 * handle and destroys it on every return path. The records are first scanned for the extent they
 * draw, then played into gd's picture, whose pixels are copied into the QImage.
 */
#include "PictureDecoder.h"

#include <QtEndian>
#include <cmath>
#include <cstdlib>
#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <optional>

namespace {

// Owns one libwmf handle, created with gd as the renderer and with nonfatal errors ignored and
// error and debug output off; Api() is null when creation failed, so callers must check it.
class WmfSession {
public:
    WmfSession() {
        wmfAPI_Options Options{};
        Options.function = wmf_gd_function;
        const unsigned long Flags =
            WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        // Close destroys whatever creation left in FApi and nulls it, so Api() reports the
        // failure.
        if (wmf_api_create(&FApi, Flags, &Options) != wmf_E_None) {
            Close();
        }
    }
    ~WmfSession() { Close(); }
    WmfSession(const WmfSession&) = delete;
    WmfSession& operator=(const WmfSession&) = delete;

    wmfAPI* Api() const { return FApi; }

private:
    void Close() {
        if (FApi != nullptr) {
            wmf_api_destroy(FApi);
            FApi = nullptr;
        }
    }

    wmfAPI* FApi = nullptr;
};

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
// The frame's four signed 16-bit bounds at offsets 6 to 12 and the units per inch at offset 14 all
// lie within these 22 bytes, so the size check guards every read below.
constexpr size_t PlaceableHeaderBytes = 22;

// The caller must ensure Pos + 2 does not exceed Data.size().
int16_t Signed16(const std::string& Data, size_t Pos) {
    return qFromLittleEndian<qint16>(Data.data() + Pos);
}

// The size of the placeable header's frame at 96 dpi; 0 x 0 without that
// header (libwmf's own size then); nothing when the frame is empty.
std::optional<QSize> PlaceableSize(const std::string& Data) {
    if (Data.size() < PlaceableHeaderBytes ||
        qFromLittleEndian<quint32>(Data.data()) != PlaceableKey)
        return QSize(0, 0);
    const int Inch = qFromLittleEndian<quint16>(Data.data() + 14);
    // llabs keeps reversed bounds positive. The difference of two int16 values is at most 65535,
    // so it cannot overflow. Example: left 0, right 2880, 1440 units per inch gives 2880 * 96 /
    // 1440 = 192 pixels.
    const long long Width = std::llabs(Signed16(Data, 10) - Signed16(Data, 6));
    const long long Height = std::llabs(Signed16(Data, 12) - Signed16(Data, 8));
    if (Inch == 0 || Width == 0 || Height == 0)
        return std::nullopt;
    return QSize(FramePixels(double(Width) * 96 / Inch), FramePixels(double(Height) * 96 / Inch));
}

} // namespace

TDecodedPicture DrawWindowsMetafile(const std::string& Data, const TPictureLimits& Limits) {
    const std::optional<QSize> Frame = PlaceableSize(Data);
    if (!Frame)
        return DamagedPicture();
    if (!WithinLimits(*Frame, Limits))
        return TooLargePicture(*Frame);
    // Zero here means there was no placeable header; libwmf's own size replaces it below.
    uint32_t Width = uint32_t(Frame->width());
    uint32_t Height = uint32_t(Frame->height());
    WmfSession Session;
    wmfAPI* const Api = Session.Api();
    if (Api == nullptr)
        return DamagedPicture();
    // Copied because wmf_mem_open takes a non-const buffer, which libwmf reads during both scan
    // and play.
    std::string Content = Data;
    // The extent of what the records draw, in libwmf's device units, whatever
    // window origin, extent and mapping mode they set.
    wmfD_Rect Drawn{};
    if (wmf_mem_open(Api, reinterpret_cast<unsigned char*>(&Content[0]), long(Content.size())) !=
            wmf_E_None ||
        wmf_scan(Api, 0, &Drawn) != wmf_E_None)
        return DamagedPicture();
    // A size found this way was not checked against the limits above, so it is checked here before
    // it is used.
    if (Width == 0 || Height == 0) {
        unsigned int Own[2] = {0, 0};
        if (wmf_display_size(Api, &Own[0], &Own[1], 96, 96) != wmf_E_None)
            return DamagedPicture();
        const QSize Size(FramePixels(Own[0]), FramePixels(Own[1]));
        if (!WithinLimits(Size, Limits))
            return TooLargePicture(Size);
        Width = Own[0];
        Height = Own[1];
    }
    // libwmf may also report a zero size, and an empty drawn extent leaves nothing to map onto the
    // device.
    if (Width == 0 || Height == 0 || !(Drawn.BR.x > Drawn.TL.x) || !(Drawn.BR.y > Drawn.TL.y))
        return DamagedPicture();
    wmf_gd_t* const Device = WMF_GD_GetData(Api);
    // Drawn into gd's own picture, whose pixels are taken as they are: what
    // libwmf's renderer would encode as an opaque PNG.
    Device->type = wmf_gd_image;
    Device->width = Width;
    Device->height = Height;
    // bbox maps the drawn extent onto the Width by Height device, whatever units the records use.
    Device->bbox = Drawn;
    const bool Played = wmf_play(Api, 0, &Drawn) == wmf_E_None;
    const int* const Pixels =
        Played && Device->gd_image != nullptr ? wmf_gd_image_pixels(Device->gd_image) : nullptr;
    if (Pixels == nullptr)
        return DamagedPicture();
    QImage Image(int(Width), int(Height), QImage::Format_RGB32);
    if (Image.isNull())
        return DamagedPicture();
    // The gd pixels are read row-major at Width per row. The top byte is dropped and alpha is
    // forced opaque, so 0x7F336699 becomes 0xFF336699.
    for (int Y = 0; Y < Image.height(); ++Y) {
        auto* Row = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < Image.width(); ++X)
            Row[X] = 0xFF000000u | (quint32(Pixels[qsizetype(Y) * Image.width() + X]) & 0xFFFFFFu);
    }
    // 3780 dots per metre is 96 dpi (96 / 0.0254 ≈ 3779.5), the resolution the size was computed
    // at.
    Image.setDotsPerMeterX(3780);
    Image.setDotsPerMeterY(3780);
    return DrawnPicture(std::move(Image));
}
