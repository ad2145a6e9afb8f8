#pragma once

#include "ini/IniDocument.h"

#include <QByteArray>
#include <vector>

// The lines of an INI file and the bytes they are stored in.
//
// Reading takes UTF-16 with a byte-order mark as a whole; anything else is
// decoded line by line: a line that is UTF-8 reads as UTF-8, any other as
// Windows-1252, the single-byte Western code page of older settings files
// and print logs, so a file holding both reads right. A lone surrogate
// (UTF-16 files may hold one) survives a write and a new read, written as
// its three-byte form.
//
// Writing gives every line that no write changed its own bytes and line
// break back; changed and new lines are UTF-8 with the file's line break
// (the first one it holds, LF for a file without any). A UTF-16 file and a
// UTF-8 byte-order mark become plain UTF-8, unless the text itself opens
// like a byte-order mark.
struct TIniText {
    std::vector<TIniLine> Lines;
    QByteArray LineEnd = QByteArrayLiteral("\n");
};

TIniText DecodeIniText(const QByteArray& Bytes);
QByteArray EncodeIniText(const TIniText& Text);
