#pragma once

#include <string>

// libemf2svg draws the 8-bit text of an enhanced metafile (EMR_EXTTEXTOUTA,
// EMR_POLYTEXTOUTA) with a blank for every byte past ASCII, so "é", "à"
// and "ç" vanish. This gives a copy of the metafile whose 8-bit text records
// are turned into their wide-text forms, the text read as Windows-1252, the
// character spacing kept, and the header's byte count following. From a
// malformed record on, the rest is copied as it is.
std::string WidenAnsiTextRecords(const std::string& Emf);
