#include "MetafileDecoder.h"

#include <cstdlib>
#include <emf2svg.h>

TDecodeStatus ConvertEnhancedMetafile(const std::string& Data, uint32_t Width, uint32_t Height,
                                      std::string& Svg) {
    static char NameSpace[] = "";
    generatorOptions Options{};
    Options.nameSpace = NameSpace;
    Options.svgDelimiter = true;
    Options.imgWidth = double(Width);
    Options.imgHeight = double(Height);
    std::string Content = Data;
    char* Out = nullptr;
    size_t OutLength = 0;
    const int Converted = emf2svg(&Content[0], Content.size(), &Out, &OutLength, &Options);
    if (Out != nullptr) {
        Svg.assign(Out, OutLength);
        std::free(Out);
    }
    return Converted != 0 && !Svg.empty() ? TDecodeStatus::Drawn : TDecodeStatus::Damaged;
}
