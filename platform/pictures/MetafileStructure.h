#pragma once

#include <QByteArray>
#include <QSize>
#include <optional>

// Checks of a metafile's layout, made before any library parses it: every
// offset and size in its headers and every record lies inside the content,
// the records end with an end-of-file record, and no size the file merely
// claims goes beyond what it holds. No value when a check fails.

// Windows metafile, with or without its placeable header. Its natural size
// at 96 dpi from the placeable frame, or 0 x 0 without one (libwmf's own
// size then).
std::optional<QSize> CheckWindowsMetafile(const QByteArray& Data);

// Enhanced metafile: its natural size at 96 dpi from the header's frame.
std::optional<QSize> CheckEnhancedMetafile(const QByteArray& Data);
