#pragma once

#include "PictureDecoder.h"

#include <cstdio>

// Writes the answer for Picture (see pictures/PictureAnswer.h) to Out and
// flushes it; false when it cannot be written whole.
bool WritePictureAnswer(const TDecodedPicture& Picture, FILE* Out);
