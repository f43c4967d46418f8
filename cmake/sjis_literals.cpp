// Build helper for compilers that cannot turn UTF-8 string literals into
// Shift-JIS themselves (GCC does it with -fexec-charset=CP932; clang has no
// such option). It copies every C and C++ source of the tree into a mirror
// folder, with each non-ASCII character inside an ordinary string or
// character literal replaced by octal escapes of its code page 932 bytes,
// so the compiled program holds the same bytes as a GCC build. Comments,
// u8/u/U/L literals and everything outside literals stay as they are.
//
//   sjis_literals SOURCE_ROOT MIRROR_ROOT   mirror the tree (only changed files are written)
//   sjis_literals --file IN OUT             convert one file
//
// Octal escapes always take three digits, so a digit after the character is
// never read as part of the escape; a trail byte 0x5C is an escape like any
// other byte, never a backslash. The conversion is iconv's, the same one GCC
// uses. A character without a Shift-JIS form is an error (GCC refuses it too).
#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

struct ConversionError {
  std::string message;
};

class ToCp932 {
 public:
  ToCp932() : cd_(iconv_open("CP932", "UTF-8")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw ConversionError{"iconv cannot convert UTF-8 to CP932"};
  }
  ~ToCp932() { iconv_close(cd_); }
  ToCp932(const ToCp932&) = delete;
  ToCp932& operator=(const ToCp932&) = delete;

  std::string Convert(std::string_view utf8) {
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* to = out.data();
    size_t toLeft = out.size();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &in, &inLeft, &to, &toLeft) == static_cast<size_t>(-1)) {
      throw ConversionError{"text without a Shift-JIS form: " + std::string(utf8)};
    }
    out.resize(out.size() - toLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

bool IsIdentifierByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

void AppendOctal(std::string& out, std::string_view bytes) {
  for (unsigned char b : bytes) {
    out += '\\';
    out += static_cast<char>('0' + (b >> 6));
    out += static_cast<char>('0' + ((b >> 3) & 7));
    out += static_cast<char>('0' + (b & 7));
  }
}

class Converter {
 public:
  Converter(std::string_view source, ToCp932& cp932) : s_(source), cp932_(cp932) {}

  std::string Run() {
    while (i_ < s_.size()) Step();
    return std::move(out_);
  }
  int Line() const { return line_; }

 private:
  unsigned char At(size_t i) const { return i < s_.size() ? static_cast<unsigned char>(s_[i]) : 0; }

  void Copy(size_t n) {
    for (size_t k = 0; k < n && i_ < s_.size(); ++k, ++i_) {
      if (s_[i_] == '\n') ++line_;
      out_ += s_[i_];
    }
  }

  void Step() {
    const unsigned char c = At(i_);
    if (c == '/' && At(i_ + 1) == '/') return LineComment();
    if (c == '/' && At(i_ + 1) == '*') return BlockComment();
    if (c == '"' || c == '\'') return Literal(true);
    if (IsDigit(c) || (c == '.' && IsDigit(At(i_ + 1)))) return Number();
    if (IsIdentifierByte(c)) return Identifier();
    Copy(1);
  }

  void LineComment() {
    while (i_ < s_.size() && s_[i_] != '\n') {
      if (s_[i_] == '\\' && At(i_ + 1) == '\n') Copy(1);  // a continued comment
      Copy(1);
    }
  }

  void BlockComment() {
    const size_t end = s_.find("*/", i_ + 2);
    Copy(end == std::string_view::npos ? s_.size() - i_ : end + 2 - i_);
  }

  // A pp-number, with digit separators (1'000) and exponent signs.
  void Number() {
    while (i_ < s_.size()) {
      const unsigned char c = At(i_);
      if ((c == 'e' || c == 'E' || c == 'p' || c == 'P') && (At(i_ + 1) == '+' || At(i_ + 1) == '-')) {
        Copy(2);
      } else if (c == '\'' && At(i_ + 1) < 0x80 && IsIdentifierByte(At(i_ + 1))) {
        Copy(2);
      } else if (IsIdentifierByte(c) || c == '.') {
        Copy(1);
      } else {
        break;
      }
    }
  }

  void Identifier() {
    const size_t start = i_;
    while (i_ < s_.size() && IsIdentifierByte(At(i_))) ++i_;
    const std::string_view name = s_.substr(start, i_ - start);
    out_ += name;
    const unsigned char next = At(i_);
    if (next != '"' && next != '\'') return;
    if (name == "R" && next == '"') return RawLiteral(true);
    if (name == "u8" || name == "u" || name == "U" || name == "L") return Literal(false);
    if ((name == "u8R" || name == "uR" || name == "UR" || name == "LR") && next == '"') {
      return RawLiteral(false);
    }
  }

  // An ordinary literal from its opening quote. Escapes are copied as they
  // stand; runs of non-ASCII bytes become octal escapes when `narrow`. A
  // literal is never read past its line (a stray quote in a directive).
  void Literal(bool narrow) {
    const char quote = s_[i_];
    Copy(1);
    while (i_ < s_.size() && s_[i_] != quote && s_[i_] != '\n') {
      if (s_[i_] == '\\') {
        Copy(2);
      } else if (narrow && At(i_) >= 0x80) {
        const size_t start = i_;
        while (At(i_) >= 0x80) ++i_;
        AppendOctal(out_, cp932_.Convert(s_.substr(start, i_ - start)));
      } else {
        Copy(1);
      }
    }
    if (i_ < s_.size() && s_[i_] == quote) Copy(1);
  }

  // R"delim( ... )delim". A narrow one holding non-ASCII text is written as
  // ordinary literals, one a line, so the following lines keep their numbers.
  void RawLiteral(bool narrow) {
    const size_t open = s_.find('(', i_);
    if (open == std::string_view::npos) return Copy(1);
    const std::string terminator = ")" + std::string(s_.substr(i_ + 1, open - i_ - 1)) + "\"";
    const size_t close = s_.find(terminator, open);
    if (close == std::string_view::npos) return Copy(s_.size() - i_);
    const std::string_view body = s_.substr(open + 1, close - open - 1);
    const size_t end = close + terminator.size();
    bool ascii = true;
    for (unsigned char c : body) ascii = ascii && c < 0x80;
    if (!narrow || ascii) return Copy(end - i_);
    out_.pop_back();  // the 'R'
    out_ += '"';
    for (size_t k = 0; k < body.size(); ++k) {
      const unsigned char c = static_cast<unsigned char>(body[k]);
      if (c == '\n') {
        out_ += "\\n\"\n\"";
        ++line_;
      } else if (c == '\\' || c == '"') {
        out_ += '\\';
        out_ += static_cast<char>(c);
      } else if (c == '\r') {
        out_ += "\\r";
      } else if (c >= 0x80) {
        size_t run = k;
        while (run < body.size() && static_cast<unsigned char>(body[run]) >= 0x80) ++run;
        AppendOctal(out_, cp932_.Convert(body.substr(k, run - k)));
        k = run - 1;
      } else {
        out_ += static_cast<char>(c);
      }
    }
    out_ += '"';
    i_ = end;
  }

  std::string_view s_;
  ToCp932& cp932_;
  std::string out_;
  size_t i_ = 0;
  int line_ = 1;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The mirrored file starts with a line directive, so diagnostics and
// __FILE__ name the original.
std::string ConvertFile(const fs::path& path, ToCp932& cp932) {
  const std::string source = ReadFile(path);
  Converter converter(source, cp932);
  try {
    std::string quoted;
    for (char c : path.string()) {
      if (c == '\\' || c == '"') quoted += '\\';
      quoted += c;
    }
    return "#line 1 \"" + quoted + "\"\n" + converter.Run();
  } catch (const ConversionError& error) {
    throw ConversionError{path.string() + ":" + std::to_string(converter.Line()) + ": " + error.message};
  }
}

bool WriteIfChanged(const fs::path& path, const std::string& text) {
  if (fs::exists(path) && ReadFile(path) == text) return true;
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

bool IsSource(const fs::path& path) {
  static const std::set<std::string> kExtensions = {".c", ".cc", ".cpp", ".h", ".hpp"};
  return kExtensions.count(path.extension().string()) != 0;
}

// Build trees (a folder holding CMakeCache.txt, or CMakeFiles while the
// first configuration runs), the mirror itself and hidden folders are not
// part of the sources.
bool SkipFolder(const fs::path& folder, const fs::path& mirror) {
  const std::string name = folder.filename().string();
  return (!name.empty() && name[0] == '.') || fs::exists(folder / "CMakeCache.txt") ||
         fs::exists(folder / "CMakeFiles") || fs::equivalent(folder, mirror);
}

int Mirror(const fs::path& root, const fs::path& mirror) {
  ToCp932 cp932;
  fs::create_directories(mirror);
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory()) {
      if (SkipFolder(it->path(), mirror)) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || !IsSource(it->path())) continue;
    const fs::path target = mirror / fs::relative(it->path(), root);
    if (!WriteIfChanged(target, ConvertFile(it->path(), cp932))) {
      std::cerr << "sjis_literals: cannot write " << target << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string_view(argv[1]) == "--file") {
      ToCp932 cp932;
      return WriteIfChanged(argv[3], ConvertFile(argv[2], cp932)) ? 0 : 1;
    }
    if (argc == 3) return Mirror(fs::canonical(argv[1]), fs::weakly_canonical(argv[2]));
    std::cerr << "usage: sjis_literals SOURCE_ROOT MIRROR_ROOT | --file IN OUT\n";
    return 2;
  } catch (const ConversionError& error) {
    std::cerr << "sjis_literals: " << error.message << "\n";
    return 1;
  } catch (const fs::filesystem_error& error) {
    std::cerr << "sjis_literals: " << error.what() << "\n";
    return 1;
  }
}
