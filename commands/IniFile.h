// Reading one value of an INI file the way the Windows profile functions do.
#pragma once

#include <string>
#include <string_view>

namespace qandor {

inline constexpr size_t kMaxIniValueBytes = 255;

// The value of `key` in `section` of the INI text `content` (Shift-JIS bytes):
// section and key names compare case-insensitively (ASCII letters; the trail
// bytes of two-byte characters compare exactly), the first match wins, blanks
// around names and values are trimmed, one pair of matching quotes around the
// value is removed, and the value is cut to 255 bytes. Empty when absent.
std::string ReadIniValue(std::string_view content, std::string_view section, std::string_view key);

}  // namespace qandor
