#pragma once

#include <cstdint>
#include <string>

// Drawing of metafiles by libwmf and libemf2svg. It runs in the helper
// process vorlex-metafile, away from the program, since both libraries are C
// code that parses files from outside.

enum class TDecodeStatus { Drawn, Damaged, TooLarge };

struct TPictureLimits {
    uint32_t MaxSide = 0;
    uint64_t MaxPixels = 0;
};

// Draws a Windows metafile as libwmf's own renderer does, filling Width x
// Height pixels with what its records draw, and gives the PNG. With Width and
// Height 0, the size is libwmf's own at 96 dpi, set in them; TooLarge when it
// exceeds Limits.
TDecodeStatus DrawWindowsMetafile(const std::string& Data, uint32_t& Width, uint32_t& Height,
                                  const TPictureLimits& Limits, std::string& Png);

// Converts an enhanced metafile to an SVG document of Width x Height pixels.
TDecodeStatus ConvertEnhancedMetafile(const std::string& Data, uint32_t Width, uint32_t Height,
                                      std::string& Svg);
