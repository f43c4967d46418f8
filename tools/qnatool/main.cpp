// qnatool: makes, lists and unpacks qna archives for game authors.
//
//   qnatool create ARCHIVE [--qn2] [--method stored|lzss|spb|auto] DIR
//   qnatool list ARCHIVE [--qn2]
//   qnatool extract ARCHIVE [--qn2] OUTDIR [NAME...]
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "tools/qnatool/ArchiveWriter.h"

namespace {

using namespace qandor;

// Returns the exit status 2 so that callers can return the call itself; failed work gives 1
// instead.
int Usage() {
  std::fprintf(stderr,
               "usage:\n"
               "  qnatool create ARCHIVE [--qn2] [--method stored|lzss|spb|auto] DIR\n"
               "  qnatool list ARCHIVE [--qn2]\n"
               "  qnatool extract ARCHIVE [--qn2] OUTDIR [NAME...]\n");
  return 2;
}

// Names come from the archive: control characters (C0, DEL and C1) are
// shown as '?' so that a name cannot drive the terminal.
std::string Printable(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    // Tab and newline are replaced too, so a name cannot upset the tab-separated columns that List
    // prints.
    if (c < 0x20 || c == 0x7F) {
      out.push_back('?');
    } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      // In UTF-8 the C1 controls are the pairs C2 80 to C2 9F. Both bytes are consumed for one
      // '?'; C2 A9 is an ordinary character and passes through.
      out.push_back('?');
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

void PrintNotes(const std::vector<std::string>& notes) {
  for (const std::string& note : notes) std::fprintf(stderr, "qnatool: %s\n", Printable(note).c_str());
}

const char* MethodName(int method) {
  // The numbers are the method bytes PackFile puts into the directory.
  switch (method) {
    case 0: return "stored";
    case 1: return "spb";
    case 2: return "lzss";
    default: return "unknown";
  }
}

bool ParseMethod(const std::string& word, PackMethod& method) {
  // The words are case-sensitive, and an unknown one leaves `method` unchanged.
  if (word == "stored") method = PackMethod::Stored;
  else if (word == "lzss") method = PackMethod::Lzss;
  else if (word == "spb") method = PackMethod::Spb;
  else if (word == "auto") method = PackMethod::Auto;
  else return false;
  return true;
}

int Create(const std::string& archive, bool qn2, PackMethod method, const std::vector<std::string>& rest) {
  if (rest.size() != 1) return Usage();
  std::vector<PackSource> files;
  std::vector<std::string> notes;
  std::string error;
  // The archive is begun only if the whole folder could be listed. Notes gathered before a failure
  // are still printed, ahead of the error.
  if (!CollectFiles(rest[0], files, error) || !CreateArchive(archive, files, qn2, method, notes, error)) {
    PrintNotes(notes);
    std::fprintf(stderr, "qnatool: %s\n", error.c_str());
    return 1;
  }
  PrintNotes(notes);
  return 0;
}

int List(const std::string& archive, bool qn2, const std::vector<std::string>& rest) {
  if (!rest.empty()) return Usage();
  DirectoryListing listing;
  std::string error;
  if (!ListArchive(archive, qn2, listing, error)) {
    std::fprintf(stderr, "qnatool: %s\n", error.c_str());
    return 1;
  }
  // Columns are name, method, packed length and unpacked length, in archive order.
  for (const DirectoryEntry& item : listing.entries)
    std::printf("%s\t%s\t%u\t%u\n", Printable(SjisToUtf8(item.name)).c_str(), MethodName(item.entry.method),
                item.entry.storedLength, item.entry.unpackedLength);
  return 0;
}

int Extract(const std::string& archive, bool qn2, const std::vector<std::string>& rest) {
  if (rest.empty()) return Usage();
  // The first word is the output folder and the others are entry names. The check above makes
  // begin() + 1 valid.
  std::vector<std::string> names(rest.begin() + 1, rest.end());
  std::vector<std::string> notes;
  bool ok = ExtractArchive(archive, qn2, rest[0], names, notes);
  PrintNotes(notes);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Both the command and the archive must be present before argv[1] and argv[2] are read.
  if (argc < 3) return Usage();
  std::string command = argv[1];
  std::string archive = argv[2];
  bool qn2 = false;
  PackMethod method = PackMethod::Auto;
  std::vector<std::string> rest;
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--qn2") {
      qn2 = true;
    } else if (arg == "--method" && command == "create" && i + 1 < argc) {
      // The increment consumes the value, so it does not end up in `rest`.
      if (!ParseMethod(argv[++i], method)) return Usage();
    } else if (arg.rfind("--", 0) == 0) {
      // Also reached by --method without a value or with a command other than create. Folder and
      // entry names therefore cannot begin with "--".
      return Usage();
    } else {
      rest.push_back(arg);
    }
  }
  // Options may stand anywhere after the archive; `rest` keeps the other words in order, and each
  // command checks how many it needs.
  if (command == "create") return Create(archive, qn2, method, rest);
  if (command == "list") return List(archive, qn2, rest);
  if (command == "extract") return Extract(archive, qn2, rest);
  return Usage();
}
