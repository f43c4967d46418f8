/*
 * Scans INI text from top to bottom, one line at a time, keeping only whether the current section
 * is the wanted one. Lines are handled as views into the caller's text, and a string is copied
 * only for the result. Names and brackets are examined with two-byte characters in mind, because a
 * trail byte can look like an ASCII letter or a ']'.
 */
#include "commands/IniFile.h"

#include "platform/Encoding.h"

namespace qandor {
namespace {

// Carriage return counts as a blank, which is how CRLF line ends disappear when a line is trimmed.
bool IsIniBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsIniBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsIniBlank(text.back())) text.remove_suffix(1);
  return text;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folding a trail byte would merge different characters: 0x83 0x41 and 0x83 0x61 differ only
    // by what looks like letter case.
    if (IsSjisLeadByte(a[i])) {
      // A two-byte character: both bytes compare exactly.
      if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1])) return false;
      ++i;
    } else if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

std::string_view Unquote(std::string_view value) {
  // The length check keeps a lone quote character from being taken as both ends of a pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value.remove_prefix(1);
    value.remove_suffix(1);
  }
  return value;
}

// The first ']' that is not the trail byte of a two-byte character.
size_t FindClosingBracket(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsSjisLeadByte(text[i])) {
      ++i;
    } else if (text[i] == ']') {
      return i;
    }
  }
  // With no bracket found, the caller's substr takes the whole rest of the line, so "[name" still
  // opens section name.
  return std::string_view::npos;
}

}  // namespace

std::string ReadIniValue(std::string_view content, std::string_view section, std::string_view key) {
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  section = Trim(section);
  key = Trim(key);
  bool inSection = false;
  while (!content.empty()) {
    const size_t end = content.find('\n');
    std::string_view line = Trim(content.substr(0, end));
    // The line is consumed before any continue below, so every pass shortens the text and the loop
    // ends.
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::string_view name = line.substr(1);
      name = Trim(name.substr(0, FindClosingBracket(name)));
      // Evaluated at each header, so a section that appears twice is searched in both places.
      inSection = EqualNoCase(name, section);
      continue;
    }
    if (!inSection) continue;
    const size_t equals = line.find('=');
    if (!EqualNoCase(Trim(line.substr(0, equals)), key)) continue;
    // A matching key without '=' ends the search with an empty value, even if a later line repeats
    // the key with one.
    if (equals == std::string_view::npos) return {};
    std::string_view value = Unquote(Trim(line.substr(equals + 1)));
    return std::string(value.substr(0, kMaxIniValueBytes));
  }
  return {};
}

}  // namespace qandor
