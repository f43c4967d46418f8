#include "persist/GlobalState.h"

#include <cstdint>

#include "platform/Paths.h"
#include "shell/Interpreter.h"

namespace qandor {
namespace {

constexpr const char* kGlobalFile = "gloval.sav";
constexpr const char* kReadMarkFile = "kidoku.dat";

void AppendLittleEndian(std::string& out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string EncodeGlobalVariables(const VariableState& vars) {
  std::string out;
  for (int n = kFirstGlobalVariable; n < kVariableCount; ++n) {
    AppendLittleEndian(out, vars.numbers[n]);
    // A string never holds a NUL; cutting at one keeps the file readable.
    const std::string& s = vars.strings[n];
    out.append(s.data(), s.find('\0') == std::string::npos ? s.size() : s.find('\0'));
    out += '\0';
  }
  return out;
}

void DecodeGlobalVariables(std::string_view bytes, VariableState& vars) {
  size_t pos = 0;
  for (int n = kFirstGlobalVariable; n < kVariableCount; ++n) {
    if (pos + 4 <= bytes.size()) {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + i])) << (8 * i);
      vars.numbers[n] = static_cast<int32_t>(v);
      pos += 4;
    } else {
      vars.numbers[n] = 0;
      pos = bytes.size();
    }
    size_t end = bytes.find('\0', pos);
    if (end == std::string_view::npos) end = bytes.size();
    vars.strings[n].assign(bytes.substr(pos, end - pos));
    pos = end < bytes.size() ? end + 1 : end;
  }
}

void ReadGlobalVariables(Interpreter& in) {
  std::string bytes;
  std::string path = ResolvePath(kGlobalFile);
  if (!IsRegularFile(path) || !ReadWholeFile(path, bytes)) bytes.clear();
  DecodeGlobalVariables(bytes, in.vars);
}

void WriteGlobalStateFiles(Interpreter& in) {
  const std::vector<uint8_t>& marks = in.persist.readMarks;
  if (!marks.empty())
    WriteFileAtomically(ResolvePath(kReadMarkFile),
                        std::string_view(reinterpret_cast<const char*>(marks.data()), marks.size()));
  if (in.vars.globalOn) WriteFileAtomically(ResolvePath(kGlobalFile), EncodeGlobalVariables(in.vars));
}

}  // namespace qandor
