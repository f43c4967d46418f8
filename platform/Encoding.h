// Conversions between Shift-JIS (code page 932), the engine's text encoding,
// and UTF-8, used only at the edges (console, window title, dialogs, fonts,
// file-system names).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qandor {

// A lead byte of a two-byte Shift-JIS character (0x81..0x9F, 0xE0..0xFC).
inline bool IsSjisLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool IsSjisLeadByte(char c) { return IsSjisLeadByte(static_cast<uint8_t>(c)); }

// Bytes that do not convert are replaced by '?'; the result is always valid.
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);

}  // namespace qandor
