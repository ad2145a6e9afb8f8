#pragma once

#include <cstddef>
#include <cstdint>

// What the picture helper writes on its standard output: a header of six
// native 32-bit integers ("VXPA", the verdict, width, height, dots per
// metre across and down) and, for a drawn picture only, width x height
// pixels as QImage::Format_ARGB32_Premultiplied rows, without padding. For
// a picture too large, width and height are its size and no pixel follows.
// Both ends run on the same machine, so the byte order is the machine's.

constexpr uint32_t PictureAnswerMagic = 0x41505856; // "VXPA" in memory order
constexpr size_t PictureAnswerHeaderBytes = 24;

// Dots per metre of up to 100,000 dpi; 0 stands for none given.
constexpr uint32_t PictureAnswerMaxDotsPerMeter = 4000000;

enum class TPictureVerdict : uint32_t { Drawn = 0, TooLarge = 1, Damaged = 2 };

struct TPictureAnswerHeader {
    uint32_t Magic = PictureAnswerMagic;
    TPictureVerdict Verdict = TPictureVerdict::Damaged;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t DotsPerMeterX = 0;
    uint32_t DotsPerMeterY = 0;
};
static_assert(sizeof(TPictureAnswerHeader) == PictureAnswerHeaderBytes, "no padding");
