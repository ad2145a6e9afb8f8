#include "pictures/WmfReader.h"

#include "pictures/ByteReader.h"
#include "pictures/MetafileLibraries.h"
#include "pictures/PictureFile.h"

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
    const qsizetype Header = In.U32LE(0) == PlaceableKey ? PlaceableHeaderBytes : 0;
    const quint32 Type = In.U16LE(Header);
    const quint32 Version = In.U16LE(Header + 4);
    if (In.Size() < Header + MetaHeaderBytes || (Type != 1 && Type != 2) ||
        In.U16LE(Header + 2) != 9 || (Version != 0x0100 && Version != 0x0300)) {
        return false;
    }
    qsizetype Pos = Header + MetaHeaderBytes;
    while (Pos + 6 <= In.Size()) {
        const qint64 Bytes = qint64(In.U32LE(Pos)) * 2;
        if (Bytes < 6 || Pos + Bytes > In.Size()) {
            return false;
        }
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
    const quint32 Inch = In.U16LE(14);
    if (In.U32LE(0) != PlaceableKey || Inch == 0) {
        return false;
    }
    const auto Points = [&In, Inch](qsizetype Pos) {
        return float(qint16(In.U16LE(Pos))) * 72.0f / float(Inch);
    };
    Frame.TL.x = Points(6);
    Frame.TL.y = Points(8);
    Frame.BR.x = Points(10);
    Frame.BR.y = Points(12);
    return Frame.BR.x > Frame.TL.x && Frame.BR.y > Frame.TL.y;
}

// The libwmf functions in use; libwmflite, which holds the player, comes in
// with libwmf.
struct TWmfFunctions {
    template <typename TPointer> static TPointer Find(const char* Symbol) {
        return MetafileFunctionAs<TPointer>("libwmf-0.2.so.7", Symbol, QStringLiteral("WMF"));
    }

    decltype(&wmf_api_create) ApiCreate = Find<decltype(&wmf_api_create)>("wmf_api_create");
    decltype(&wmf_api_destroy) ApiDestroy = Find<decltype(&wmf_api_destroy)>("wmf_api_destroy");
    decltype(&wmf_gd_function) GdFunction = Find<decltype(&wmf_gd_function)>("wmf_gd_function");
    decltype(&wmf_mem_open) MemOpen = Find<decltype(&wmf_mem_open)>("wmf_mem_open");
    decltype(&wmf_mem_close) MemClose = Find<decltype(&wmf_mem_close)>("wmf_mem_close");
    decltype(&wmf_scan) Scan = Find<decltype(&wmf_scan)>("wmf_scan");
    decltype(&wmf_display_size) DisplaySize = Find<decltype(&wmf_display_size)>("wmf_display_size");
    decltype(&wmf_play) Play = Find<decltype(&wmf_play)>("wmf_play");
};

const TWmfFunctions& Wmf() {
    static const TWmfFunctions Functions;
    return Functions;
}

class WmfSession {
public:
    WmfSession() {
        wmfAPI_Options Options{};
        Options.function = Wmf().GdFunction;
        const unsigned long Flags =
            WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (Wmf().ApiCreate(&FApi, Flags, &Options) != wmf_E_None) {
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
            Wmf().ApiDestroy(FApi);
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
    QByteArray Content = Data;
    wmfD_Rect Frame{};
    unsigned int Width = 0;
    unsigned int Height = 0;
    if (Wmf().MemOpen(Api, reinterpret_cast<unsigned char*>(Content.data()),
                      long(Content.size())) != wmf_E_None ||
        Wmf().Scan(Api, 0, &Frame) != wmf_E_None ||
        Wmf().DisplaySize(Api, &Width, &Height, 96, 96) != wmf_E_None) {
        RaiseDamagedPicture(FileName);
    }
    CheckPictureSize(FileName, QSize(int(qMin(Width, 1u << 30)), int(qMin(Height, 1u << 30))));
    if (Width == 0 || Height == 0) {
        RaiseDamagedPicture(FileName);
    }
    PlaceableFrame(Data, Frame);

    wmf_gd_t* const Device = WMF_GD_GetData(Api);
    Device->type = wmf_gd_png;
    Device->file = Png.File();
    Device->flags |= WMF_GD_OUTPUT_FILE;
    Device->width = Width;
    Device->height = Height;
    Device->bbox = Frame;
    const bool Played = Wmf().Play(Api, 0, &Frame) == wmf_E_None;
    Wmf().MemClose(Api);
    Session.Close();
    QImage Image;
    if (!Played || !Image.loadFromData(Png.Take(), "png") ||
        Image.size() != QSize(int(Width), int(Height))) {
        RaiseDamagedPicture(FileName);
    }
    Image.setDotsPerMeterX(3780);
    Image.setDotsPerMeterY(3780);
    return Image;
}
