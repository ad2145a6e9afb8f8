/*
 * Draws an enhanced metafile in two stages. libemf2svg first converts it to SVG at the pixel size
 * of the header's frame. librsvg, loaded at run time, then rasterizes that SVG through cairo
 * straight into a QImage's pixel buffer. The frame is checked against the limits before any
 * conversion. 8-bit text records are widened first so that accented characters survive.
 */
#include "EmfAnsiText.h"
#include "PictureDecoder.h"

#include <QtEndian>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <emf2svg.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <memory>
#include <optional>
#include <type_traits>

namespace {

// librsvg, and cairo and GLib through it, are loaded for EMF pictures only:
// linked in, they would add their loading time to every other picture's.
struct TRsvg {
    decltype(&rsvg_handle_new_from_data) NewFromData = nullptr;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) IntrinsicSize = nullptr;
    decltype(&rsvg_handle_render_document) RenderDocument = nullptr;
    decltype(&g_object_unref) Unref = nullptr;
    decltype(&g_clear_error) ClearError = nullptr;
    decltype(&cairo_image_surface_create_for_data) SurfaceForData = nullptr;
    decltype(&cairo_surface_flush) SurfaceFlush = nullptr;
    decltype(&cairo_surface_destroy) SurfaceDestroy = nullptr;
    decltype(&cairo_create) Create = nullptr;
    decltype(&cairo_destroy) Destroy = nullptr;
    decltype(&cairo_set_source_rgb) SetSourceRgb = nullptr;
    decltype(&cairo_paint) Paint = nullptr;
    decltype(&cairo_scale) Scale = nullptr;
    decltype(&cairo_status) Status = nullptr;
};

// Opens librsvg and resolves each needed function from it. The GLib and cairo symbols are found
// through the same handle, because dlsym on a library handle also searches the libraries it
// depends on. Any missing symbol gives nullptr. The handle is never closed, so the stored pointers
// stay valid.
const TRsvg* LoadRsvg() {
    void* const Library = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (Library == nullptr)
        return nullptr;
    static TRsvg Rsvg;
    bool Found = true;
    const auto Bind = [Library, &Found](auto& Function, const char* Name) {
        Function =
            reinterpret_cast<std::remove_reference_t<decltype(Function)>>(dlsym(Library, Name));
        Found = Found && Function != nullptr;
    };
    Bind(Rsvg.NewFromData, "rsvg_handle_new_from_data");
    Bind(Rsvg.IntrinsicSize, "rsvg_handle_get_intrinsic_size_in_pixels");
    Bind(Rsvg.RenderDocument, "rsvg_handle_render_document");
    Bind(Rsvg.Unref, "g_object_unref");
    Bind(Rsvg.ClearError, "g_clear_error");
    Bind(Rsvg.SurfaceForData, "cairo_image_surface_create_for_data");
    Bind(Rsvg.SurfaceFlush, "cairo_surface_flush");
    Bind(Rsvg.SurfaceDestroy, "cairo_surface_destroy");
    Bind(Rsvg.Create, "cairo_create");
    Bind(Rsvg.Destroy, "cairo_destroy");
    Bind(Rsvg.SetSourceRgb, "cairo_set_source_rgb");
    Bind(Rsvg.Paint, "cairo_paint");
    Bind(Rsvg.Scale, "cairo_scale");
    Bind(Rsvg.Status, "cairo_status");
    return Found ? &Rsvg : nullptr;
}

const TRsvg* Rsvg() {
    // A function-local static, so the library is opened at most once, on first use, and a failure
    // is remembered rather than retried.
    static const TRsvg* const Loaded = LoadRsvg();
    return Loaded;
}

constexpr uint32_t EmrHeader = 1;
constexpr uint32_t EmfSignature = 0x464D4520;
constexpr size_t BaseHeaderBytes = 88;

uint32_t Unsigned32(const std::string& Data, size_t Pos) {
    return qFromLittleEndian<quint32>(Data.data() + Pos);
}

int32_t Signed32(const std::string& Data, size_t Pos) {
    return qFromLittleEndian<qint32>(Data.data() + Pos);
}

// The header's frame (hundredths of a millimetre, edges included) at 96 dpi.
// Only the base header is read: the fields that may follow it depend on the
// header's size and on where the description lies, and the frame needs none.
std::optional<QSize> FrameSize(const std::string& Data) {
    // Needs the whole base header present, the header record type, and a declared header size
    // between 88 bytes and the file's length. It also needs the signature field at offset 40.
    // Otherwise there is no frame to trust.
    if (Data.size() < BaseHeaderBytes || Unsigned32(Data, 0) != EmrHeader ||
        Unsigned32(Data, 4) < BaseHeaderBytes || Unsigned32(Data, 4) > Data.size() ||
        Unsigned32(Data, 40) != EmfSignature)
        return std::nullopt;
    // The frame's left, top, right and bottom lie at offsets 24 to 36. They are widened to 64
    // bits, so subtracting two extreme 32-bit values cannot overflow.
    const long long Width = std::llabs(qint64(Signed32(Data, 32)) - Signed32(Data, 24));
    const long long Height = std::llabs(qint64(Signed32(Data, 36)) - Signed32(Data, 28));
    // 2540 hundredths of a millimetre make an inch: a frame 5080 wide gives 5080 × 96 / 2540 = 192
    // pixels.
    return QSize(FramePixels(double(Width) * 96 / 2540), FramePixels(double(Height) * 96 / 2540));
}

std::optional<std::string> ConvertToSvg(std::string Content, QSize Size) {
    static char NameSpace[] = "";
    generatorOptions Options{};
    Options.nameSpace = NameSpace;
    Options.svgDelimiter = true;
    Options.imgWidth = double(Size.width());
    Options.imgHeight = double(Size.height());
    char* Out = nullptr;
    size_t OutLength = 0;
    // &Content[0] hands emf2svg a writable pointer into this function's own copy, not into the
    // caller's data.
    const int Converted = emf2svg(&Content[0], Content.size(), &Out, &OutLength, &Options);
    // Takes ownership at once, so the buffer is freed on the failure return as well.
    std::unique_ptr<char, decltype(&std::free)> Owned(Out, &std::free);
    if (Converted == 0 || Out == nullptr || OutLength == 0)
        return std::nullopt;
    return std::string(Out, OutLength);
}

// librsvg on white. Given from memory, the document has no base address,
// so librsvg loads nothing it refers to outside itself.
bool DrawSvg(const std::string& Svg, QImage& Image) {
    const TRsvg* const R = Rsvg();
    if (R == nullptr)
        return false;
    GError* Error = nullptr;
    RsvgHandle* const Handle =
        R->NewFromData(reinterpret_cast<const guint8*>(Svg.data()), gsize(Svg.size()), &Error);
    if (Handle == nullptr) {
        R->ClearError(&Error);
        return false;
    }
    // The cairo surface writes straight into Image's pixels. Cairo's ARGB32 is premultiplied in
    // native byte order, matching the QImage format the caller allocates.
    cairo_surface_t* const Surface =
        R->SurfaceForData(Image.bits(), CAIRO_FORMAT_ARGB32, Image.width(), Image.height(),
                          int(Image.bytesPerLine()));
    cairo_t* const Cairo = R->Create(Surface);
    R->SetSourceRgb(Cairo, 1, 1, 1);
    R->Paint(Cairo);
    // The document fills the frame, as other programs draw it, even where
    // libemf2svg's size has another aspect than the frame.
    double Width = Image.width();
    double Height = Image.height();
    // Scales user space so that the SVG's intrinsic size covers the whole image: intrinsic 400 ×
    // 100 on a 200 × 100 image scales by 0.5 and 1. Without a usable intrinsic size, nothing is
    // scaled and the viewport is the image itself.
    if (R->IntrinsicSize(Handle, &Width, &Height) != FALSE && Width > 0 && Height > 0)
        R->Scale(Cairo, Image.width() / Width, Image.height() / Height);
    else {
        Width = Image.width();
        Height = Image.height();
    }
    const RsvgRectangle Viewport{0, 0, Width, Height};
    const bool Drawn = R->RenderDocument(Handle, Cairo, &Viewport, &Error) != FALSE &&
                       R->Status(Cairo) == CAIRO_STATUS_SUCCESS;
    R->ClearError(&Error);
    R->Destroy(Cairo);
    // Flushed so that all drawing has reached Image's buffer before the surface goes.
    R->SurfaceFlush(Surface);
    R->SurfaceDestroy(Surface);
    R->Unref(Handle);
    return Drawn;
}

} // namespace

bool PrepareEnhancedMetafiles() {
    // FcInit is called only when librsvg loaded, since && stops at the first false.
    return Rsvg() != nullptr && FcInit() != FcFalse;
}

TDecodedPicture DrawEnhancedMetafile(const std::string& Data, const TPictureLimits& Limits) {
    const std::optional<QSize> Size = FrameSize(Data);
    if (!Size || Size->isEmpty())
        return DamagedPicture();
    // Checked before conversion, so an oversized frame never reaches libemf2svg or a pixel buffer.
    if (!WithinLimits(*Size, Limits))
        return TooLargePicture(*Size);
    // libemf2svg drops the accents of ANSI text; wide text keeps them.
    const std::optional<std::string> Svg = ConvertToSvg(WidenAnsiTextRecords(Data), *Size);
    if (!Svg)
        return DamagedPicture();
    QImage Image(*Size, QImage::Format_ARGB32_Premultiplied);
    if (Image.isNull() || !DrawSvg(*Svg, Image))
        return DamagedPicture();
    Image.setDotsPerMeterX(3780);
    Image.setDotsPerMeterY(3780);
    return DrawnPicture(std::move(Image));
}
