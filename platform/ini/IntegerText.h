#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Reads a text as a signed 32-bit integer: spaces at the start, one optional
// sign, then decimal digits within range, or up to eight hexadecimal digits
// (leading zeros aside) after "$", "x", "X", "0x" or "0X", taken as a 32-bit
// pattern. Nothing may follow the number. Any other text gives no value.
std::optional<int32_t> IntegerFromText(const QString& Text);

// As IntegerFromText, but a text that is not an integer raises EConvertError.
int32_t StrToInt(const QString& Text);
