#include "MetafileDecoder.h"

#include <cstdio>
#include <cstdlib>
#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace {

class WmfSession {
public:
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

    bool Take(std::string& Out) {
        const bool Closed = FFile != nullptr && std::fclose(FFile) == 0;
        FFile = nullptr;
        if (Closed) {
            Out.assign(FBuffer, FLength);
        }
        return Closed;
    }

private:
    char* FBuffer = nullptr;
    size_t FLength = 0;
    FILE* FFile;
};

bool WithinLimits(uint32_t Width, uint32_t Height, const TPictureLimits& Limits) {
    return Width <= Limits.MaxSide && Height <= Limits.MaxSide &&
           uint64_t(Width) * Height <= Limits.MaxPixels;
}

} // namespace

TDecodeStatus DrawWindowsMetafile(const std::string& Data, uint32_t& Width, uint32_t& Height,
                                  const TPictureLimits& Limits, std::string& Png) {
    WmfSession Session;
    wmfAPI* const Api = Session.Api();
    MemoryStream Stream;
    if (Api == nullptr || Stream.File() == nullptr) {
        return TDecodeStatus::Damaged;
    }
    std::string Content = Data;
    // The extent of what the records draw, in libwmf's device units, whatever
    // window origin, extent and mapping mode they set.
    wmfD_Rect Drawn{};
    if (wmf_mem_open(Api, reinterpret_cast<unsigned char*>(&Content[0]), long(Content.size())) !=
            wmf_E_None ||
        wmf_scan(Api, 0, &Drawn) != wmf_E_None) {
        return TDecodeStatus::Damaged;
    }
    if (Width == 0 || Height == 0) {
        unsigned int Own[2] = {0, 0};
        if (wmf_display_size(Api, &Own[0], &Own[1], 96, 96) != wmf_E_None) {
            return TDecodeStatus::Damaged;
        }
        Width = Own[0];
        Height = Own[1];
    }
    if (!WithinLimits(Width, Height, Limits)) {
        return TDecodeStatus::TooLarge;
    }
    if (Width == 0 || Height == 0 || !(Drawn.BR.x > Drawn.TL.x) || !(Drawn.BR.y > Drawn.TL.y)) {
        return TDecodeStatus::Damaged;
    }
    wmf_gd_t* const Device = WMF_GD_GetData(Api);
    Device->type = wmf_gd_png;
    Device->file = Stream.File();
    Device->flags |= WMF_GD_OUTPUT_FILE;
    Device->width = Width;
    Device->height = Height;
    Device->bbox = Drawn;
    const bool Played = wmf_play(Api, 0, &Drawn) == wmf_E_None;
    wmf_mem_close(Api);
    Session.Close();
    if (!Stream.Take(Png) || !Played || Png.empty()) {
        return TDecodeStatus::Damaged;
    }
    return TDecodeStatus::Drawn;
}
