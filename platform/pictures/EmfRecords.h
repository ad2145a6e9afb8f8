#pragma once

#include "pictures/ByteReader.h"

// Whether what an enhanced-metafile record holds lies where libemf2svg will
// read it: the points of the polygon records, and the bitmaps (header,
// colours, pixels) that the block-transfer and pattern-brush records carry.
// The record itself, at Pos and of Bytes bytes, lies inside the content.
bool EmfRecordContentValid(const ByteReader& In, qint64 Pos, qint64 Bytes);
