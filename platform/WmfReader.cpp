/*
 * Turns the bytes of a Windows metafile into a QImage. The record structure is checked first.
 * libwmf's gd device then draws the picture as PNG into memory, and Qt decodes that PNG.
 * WmfSession owns the libwmf handle and MemoryStream owns the memory stream. The session must be
 * closed before the stream is taken, since the PNG is only complete then. Each failure goes to
 * RaiseDamagedPicture.
 */
#include "MetafileReader.h"

#include "ByteReader.h"
#include "PictureFile.h"

#include <cstdio>
#include <cstdlib>
#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace {

constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr qsizetype PlaceableHeaderBytes = 22;
constexpr qsizetype MetaHeaderBytes = 18;

// Checks the header and walks the records up to META_EOF, all inside the
// data, before libwmf parses anything.
bool WmfStructureValid(const QByteArray& Data) {
    const ByteReader In(Data);
    // A placeable header puts the standard 18-byte header at offset 22, so for such a file the
    // first record starts at offset 40.
    const qsizetype Header = In.U32LE(0) == PlaceableKey ? PlaceableHeaderBytes : 0;
    const quint32 Type = In.U16LE(Header);
    const quint32 Version = In.U16LE(Header + 4);
    // The header-size word counts 16-bit words, so 9 means the 18 bytes read here; types 1 and 2
    // and versions 0x0100 and 0x0300 are the only ones accepted.
    if (In.Size() < Header + MetaHeaderBytes || (Type != 1 && Type != 2) ||
        In.U16LE(Header + 2) != 9 || (Version != 0x0100 && Version != 0x0300)) {
        return false;
    }
    qsizetype Pos = Header + MetaHeaderBytes;
    // Data that ends without an end record is rejected as well.
    while (Pos + 6 <= In.Size()) {
        // Record sizes count 16-bit words; the 64-bit product cannot overflow. For example, a size
        // of 3 gives 6 bytes, the smallest record: size plus function.
        const qint64 Bytes = qint64(In.U32LE(Pos)) * 2;
        if (Bytes < 6 || Pos + Bytes > In.Size()) {
            return false;
        }
        // Function 0 is the end record, so the walk stops there with the whole chain inside the
        // data.
        if (In.U16LE(Pos + 4) == 0) {
            return true;
        }
        Pos += Bytes;
    }
    return false;
}

// The placeable header's frame in libwmf's device units (points), so that
// the picture keeps its margins; libwmf's own scan gives only the extent of
// what is drawn.
bool PlaceableFrame(const QByteArray& Data, wmfD_Rect& Frame) {
    const ByteReader In(Data);
    // Units per inch; zero would divide by zero below.
    const quint32 Inch = In.U16LE(14);
    if (In.U32LE(0) != PlaceableKey || Inch == 0) {
        return false;
    }
    const auto Points = [&In, Inch](qsizetype Pos) {
        // Coordinates are signed 16-bit values. For example, 2880 at 1440 units per inch gives
        // 2880 * 72 / 1440 = 144 points.
        return float(qint16(In.U16LE(Pos))) * 72.0f / float(Inch);
    };
    Frame.TL.x = Points(6);
    Frame.TL.y = Points(8);
    Frame.BR.x = Points(10);
    Frame.BR.y = Points(12);
    return Frame.BR.x > Frame.TL.x && Frame.BR.y > Frame.TL.y;
}

class WmfSession {
public:
    // The gd drawing function is the device, non-fatal errors are ignored and error and debug
    // output are off; on failure Api() is null, which the caller checks.
    WmfSession() {
        wmfAPI_Options Options{};
        Options.function = wmf_gd_function;
        const unsigned long Flags =
            WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (wmf_api_create(&FApi, Flags, &Options) != wmf_E_None) {
            Close();
        }
    }
    ~WmfSession() { Close(); }
    WmfSession(const WmfSession&) = delete;
    WmfSession& operator=(const WmfSession&) = delete;

    wmfAPI* Api() const { return FApi; }

    // Ends the session: libwmf's drawing device finishes its output here.
    void Close() {
        if (FApi != nullptr) {
            wmf_api_destroy(FApi);
            FApi = nullptr;
        }
    }

private:
    wmfAPI* FApi = nullptr;
};

// libwmf's drawing device writes its PNG to a C stream; this one collects it
// in memory.
class MemoryStream {
public:
    // FFile is null when the stream cannot be opened; FBuffer and FLength are only final after the
    // stream is closed.
    MemoryStream() : FFile(open_memstream(&FBuffer, &FLength)) {}
    ~MemoryStream() {
        if (FFile != nullptr) {
            std::fclose(FFile);
        }
        std::free(FBuffer);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    FILE* File() const { return FFile; }

    // Closing the stream makes FBuffer and FLength final; the buffer is still freed by the
    // destructor. A second call gives an empty array.
    QByteArray Take() {
        if (FFile == nullptr || std::fclose(FFile) != 0) {
            FFile = nullptr;
            return QByteArray();
        }
        FFile = nullptr;
        return QByteArray(FBuffer, qsizetype(FLength));
    }

private:
    char* FBuffer = nullptr;
    size_t FLength = 0;
    FILE* FFile;
};

} // namespace

QImage ReadWindowsMetafile(const QString& FileName, const QByteArray& Data) {
    if (!WmfStructureValid(Data)) {
        RaiseDamagedPicture(FileName);
    }
    WmfSession Session;
    wmfAPI* const Api = Session.Api();
    MemoryStream Png;
    if (Api == nullptr || Png.File() == nullptr) {
        RaiseDamagedPicture(FileName);
    }
    // wmf_mem_open takes a writable pointer, so it gets a copy; Data stays untouched for
    // PlaceableFrame, and Content lives until playback is over.
    QByteArray Content = Data;
    wmfD_Rect Frame{};
    unsigned int Width = 0;
    unsigned int Height = 0;
    // The scan fills Frame with the extent of what is drawn, and the display size gives the pixel
    // size at 96 dpi.
    if (wmf_mem_open(Api, reinterpret_cast<unsigned char*>(Content.data()), long(Content.size())) !=
            wmf_E_None ||
        wmf_scan(Api, 0, &Frame) != wmf_E_None ||
        wmf_display_size(Api, &Width, &Height, 96, 96) != wmf_E_None) {
        RaiseDamagedPicture(FileName);
    }
    // Sizes are clamped to 2^30 before the int cast, so a huge unsigned value cannot turn
    // negative.
    CheckPictureSize(FileName, QSize(int(qMin(Width, 1u << 30)), int(qMin(Height, 1u << 30))));
    if (Width == 0 || Height == 0) {
        RaiseDamagedPicture(FileName);
    }
    // With a usable placeable header its frame replaces the scanned one, so the margins stay.
    PlaceableFrame(Data, Frame);

    wmf_gd_t* const Device = WMF_GD_GetData(Api);
    Device->type = wmf_gd_png;
    Device->file = Png.File();
    Device->flags |= WMF_GD_OUTPUT_FILE;
    Device->width = Width;
    Device->height = Height;
    Device->bbox = Frame;
    const bool Played = wmf_play(Api, 0, &Frame) == wmf_E_None;
    wmf_mem_close(Api);
    // The PNG is only complete once the session is closed, so this close must come before
    // Png.Take().
    Session.Close();
    QImage Image;
    // A decoded image of another size than the one asked of the device is treated as damaged too.
    if (!Played || !Image.loadFromData(Png.Take(), "png") ||
        Image.size() != QSize(int(Width), int(Height))) {
        RaiseDamagedPicture(FileName);
    }
    // 3780 dots per meter is 96 dpi (96 / 0.0254 ≈ 3779.5), matching the display size asked above.
    Image.setDotsPerMeterX(3780);
    Image.setDotsPerMeterY(3780);
    return Image;
}
