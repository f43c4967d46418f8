// INI files read by `getini`: any bytes, any section and key names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first bytes name the section and the key; the rest is the file.
  const size_t sectionLength = size > 0 ? data[0] % 8 : 0;
  const size_t keyLength = size > 1 ? data[1] % 8 : 0;
  const size_t header = 2 + sectionLength + keyLength;
  if (size < header) return 0;
  const std::string_view section = bytes.substr(2, sectionLength);
  const std::string_view key = bytes.substr(2 + sectionLength, keyLength);
  const std::string value = qandor::ReadIniValue(bytes.substr(header), section, key);
  if (value.size() > qandor::kMaxIniValueBytes) __builtin_trap();
  return 0;
}
