#include "EmfAnsiText.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t EmrHeader = 1;
constexpr uint32_t EmrEof = 14;
constexpr uint32_t ExtTextOutA = 83;
constexpr uint32_t PolyTextOutA = 96;
// The wide form of each 8-bit text record is the next type.
constexpr uint32_t WideType = 1;

constexpr uint32_t NoRectangle = 0x100;   // ETO_NO_RECT
constexpr uint32_t SpacingPairs = 0x2000; // ETO_PDY: x and y per character

// Where a record's first text object lies, and the header field that counts
// nBytes.
constexpr size_t ExtTextOutText = 36;
constexpr size_t PolyTextOutCount = 36;
constexpr size_t PolyTextOutTexts = 40;
constexpr size_t HeaderBytes = 48;
constexpr size_t HeaderMinimum = 88;

// Windows-1252 from 0x80 to 0x9F; the five bytes it leaves undefined keep
// their value, as Windows maps them. Every other byte is its own code point.
constexpr char16_t HighCharacters[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t Get32(const std::string& Data, size_t Pos) {
    uint32_t Value = 0;
    for (size_t I = 0; I < 4; ++I) {
        Value |= uint32_t(uint8_t(Data[Pos + I])) << (8 * I);
    }
    return Value;
}

void Put32(std::string& Data, size_t Pos, uint32_t Value) {
    for (size_t I = 0; I < 4; ++I) {
        Data[Pos + I] = char((Value >> (8 * I)) & 0xFF);
    }
}

void PadTo4(std::string& Data) {
    Data.append((4 - Data.size() % 4) % 4, '\0');
}

void AppendWide(std::string& Out, const std::string& Record, size_t From, size_t Length) {
    for (size_t I = From; I < From + Length; ++I) {
        const uint8_t Byte = uint8_t(Record[I]);
        const char16_t Unit = Byte >= 0x80 && Byte < 0xA0 ? HighCharacters[Byte - 0x80] : Byte;
        Out += char(Unit & 0xFF);
        Out += char(Unit >> 8);
    }
}

// One text object (EmrText) in a record: its fields, then where they say its
// string and spacing lie.
struct TText {
    size_t At = 0;
    uint32_t Chars = 0;
    uint32_t OffString = 0;
    uint32_t OffDx = 0;
    size_t DxBytes = 0;
    size_t End = 0;
};

bool ReadText(const std::string& Record, size_t At, TText& Text) {
    const uint64_t Size = Record.size();
    if (At + 24 > Size) {
        return false;
    }
    Text.At = At;
    Text.Chars = Get32(Record, At + 8);
    Text.OffString = Get32(Record, At + 12);
    const uint32_t Options = Get32(Record, At + 16);
    const size_t OffDxField = At + ((Options & NoRectangle) != 0 ? 20 : 36);
    Text.End = OffDxField + 4;
    if (Text.End > Size) {
        return false;
    }
    Text.OffDx = Get32(Record, OffDxField);
    const uint64_t DxBytes = uint64_t(Text.Chars) * ((Options & SpacingPairs) != 0 ? 8 : 4);
    // Offset 0 would be the record's own type: no spacing array.
    if (uint64_t(Text.OffString) + Text.Chars > Size ||
        (Text.OffDx != 0 && uint64_t(Text.OffDx) + DxBytes > Size)) {
        return false;
    }
    Text.DxBytes = Text.OffDx != 0 ? size_t(DxBytes) : 0;
    return true;
}

// The record's fixed part and text objects are kept; each string follows
// them widened, then its spacing array, each on four bytes.
bool Widen(const std::string& Record, size_t FirstText, uint32_t Count, std::string& Wide) {
    std::vector<TText> Texts;
    size_t At = FirstText;
    for (uint32_t I = 0; I < Count; ++I) {
        TText Text;
        if (!ReadText(Record, At, Text)) {
            return false;
        }
        Texts.push_back(Text);
        At = Text.End;
    }
    Wide.assign(Record, 0, At);
    for (const TText& Text : Texts) {
        Put32(Wide, Text.At + 12, uint32_t(Wide.size()));
        AppendWide(Wide, Record, Text.OffString, Text.Chars);
        PadTo4(Wide);
        if (Text.OffDx != 0) {
            Put32(Wide, Text.End - 4, uint32_t(Wide.size()));
            Wide.append(Record, Text.OffDx, Text.DxBytes);
        }
        if (Wide.size() > UINT32_MAX) {
            return false;
        }
    }
    Put32(Wide, 0, Get32(Record, 0) + WideType);
    Put32(Wide, 4, uint32_t(Wide.size()));
    return true;
}

bool WidenRecord(const std::string& Record, std::string& Wide) {
    if (Get32(Record, 0) == ExtTextOutA) {
        return Widen(Record, ExtTextOutText, 1, Wide);
    }
    return Record.size() >= PolyTextOutTexts &&
           Widen(Record, PolyTextOutTexts, Get32(Record, PolyTextOutCount), Wide);
}

} // namespace

std::string WidenAnsiTextRecords(const std::string& Emf) {
    if (Emf.size() < HeaderMinimum || Get32(Emf, 0) != EmrHeader) {
        return Emf;
    }
    std::string Out;
    size_t Pos = 0;
    while (Emf.size() - Pos >= 8) {
        const uint32_t Type = Get32(Emf, Pos);
        const uint32_t Size = Get32(Emf, Pos + 4);
        if (Size < 8 || Size % 4 != 0 || Size > Emf.size() - Pos ||
            (Pos == 0 && Size < HeaderMinimum)) {
            break;
        }
        const std::string Record = Emf.substr(Pos, Size);
        std::string Wide;
        if (Type != ExtTextOutA && Type != PolyTextOutA) {
            Out += Record;
        } else if (WidenRecord(Record, Wide)) {
            Out += Wide;
        } else {
            break;
        }
        Pos += Size;
        if (Type == EmrEof) {
            break;
        }
    }
    Out.append(Emf, Pos, std::string::npos);
    // The count moves with the size, so that one that was right stays so.
    Put32(Out, HeaderBytes, Get32(Emf, HeaderBytes) + uint32_t(Out.size()) - uint32_t(Emf.size()));
    return Out;
}
