/*
 * Looks a file up in the registered archives and extracts a copy into the work folder. A
 * registration is text of the form archive|plug-in; FindInPluginArchives tries them in the order
 * they were added and stops at the first that delivers. The name scrunarc.dll selects the reader
 * built in here, while other plug-ins are loaded and called through their GetFileInfo and GetFile
 * functions. Success replaces the caller's name with the path of the copy, and failure leaves it
 * untouched.
 */
#include "archive/PluginArchives.h"

#include <cstring>

#include "archive/ArchiveDirectory.h"
#include "archive/WorkFile.h"
#include "core/Interpreter.h"
#include "modules/PluginModules.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"

namespace qandor {
namespace {

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// The part after the last '\' or '/', byte by byte, as a plug-in path is
// split (plug-in paths are ASCII in practice).
std::string_view PluginBaseName(std::string_view path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Works in two calls: GetFileInfo reports the entry's position in the archive, and GetFile then
// extracts by that position. A missing function, a nonzero result or position 0 means not
// delivered.
bool AskPlugin(Interpreter& in, const std::string& archive, const std::string& plugin,
               const std::string& request, std::string& name) {
  ArchiveState& a = in.archive;
  auto getInfo =
      reinterpret_cast<PluginGetFileInfo>(FindPluginFunction(LoadPluginModule(a, plugin), "GetFileInfo"));
  if (!getInfo) return false;
  std::string archivePath = ResolvePath(archive);
  uint8_t info[kPluginFileInfoSize] = {};
  if (getInfo(archivePath.c_str(), 0, request.c_str(), 0x80, info) != 0) return false;
  uint32_t position;
  // Copied with memcpy because the byte buffer need not be aligned for a 32-bit read.
  std::memcpy(&position, info + 8, sizeof position);
  if (position == 0) return false;
  auto getFile = reinterpret_cast<PluginGetFile>(FindPluginFunction(LoadPluginModule(a, plugin), "GetFile"));
  if (!getFile) return false;
  if (getFile(archivePath.c_str(), static_cast<long>(position), in.shell.workFolder.c_str(), 0, nullptr, 0) !=
      0)
    return false;
  // Folders in the request are dropped: "bmp\a.bmp" is expected as "a.bmp" directly in the work
  // folder.
  name = in.shell.workFolder + SjisToUtf8(BaseName(request));
  // The plug-in names the file itself; on a case-sensitive file system the
  // copy is the one whose name differs from the request only in case.
  if (!IsRegularFile(name)) {
    std::string found = ResolvePath(Utf8ToSjis(name));
    if (IsRegularFile(found)) name = found;
  }
  return true;
}

}  // namespace

bool AddArchiveRegistration(Interpreter& in, std::string_view registration) {
  ArchiveState& a = in.archive;
  if (a.registrations.size() >= kMaxArchiveRegistrations) return false;
  // Lowering the text here lets the later comparison with "scrunarc.dll" match whatever case the
  // registration used.
  a.registrations.push_back(LowerAscii(registration));
  return true;
}

void ClearArchiveRegistrations(Interpreter& in) { in.archive.registrations.clear(); }

bool FindInPluginArchives(Interpreter& in, std::string& name) {
  std::string request = name;
  for (char& c : request)
    if (c == '/') c = '\\';
  for (const std::string& registration : in.archive.registrations) {
    size_t bar = registration.find('|');
    if (bar == std::string::npos) continue;  // names no plug-in: delivers nothing
    // For "data.arc|scrunarc.dll" the bar is at index 8, giving "data.arc" and "scrunarc.dll".
    std::string archive = registration.substr(0, bar);
    std::string plugin = registration.substr(bar + 1);
    // A FIFO or device would make the reader wait for ever: only regular
    // files are archives, anything else is missing.
    if (!IsRegularFile(ResolvePath(archive))) continue;
    if (PluginBaseName(plugin) == "scrunarc.dll") {
      std::string copy = ExtractFromBuiltinArchive(ResolvePath(archive), request, in.shell.workFolder);
      if (!copy.empty()) {
        name = copy;
        return true;
      }
    } else if (AskPlugin(in, archive, plugin, request, name)) {
      return true;
    }
  }
  return false;
}

// Returns the path of the copy, or an empty string for any failure. The destination folder must
// end with '/', since the base name is appended directly.
std::string ExtractFromBuiltinArchive(const std::string& archivePath, std::string_view request,
                                      const std::string& destinationFolder) {
  std::string wanted;
  if (!NormaliseRequest(request, wanted)) return {};
  std::string_view base = BaseName(wanted);
  if (base.empty() || base == "." || base == "..") return {};
  std::FILE* file = OpenRegularFile(archivePath);
  if (!file) return {};
  DirectoryListing listing = ReadDirectory(file, ArchiveFormat::Scrunarc);
  // Points into listing.entries, so the listing must stay alive and unchanged until the copy is
  // done.
  const QnaEntry* hit = nullptr;
  for (const DirectoryEntry& item : listing.entries) {
    // The whole normalised request is compared, folders included, and the first matching entry
    // wins.
    if (EntryKey(item.name) == wanted) {
      hit = &item.entry;
      break;
    }
  }
  std::string copy;
  if (hit) {
    std::string destination = destinationFolder + SjisToUtf8(base);
    WorkFileWriter work(destination);
    // The steps run in order and stop at the first failure; copy is set only once Commit has
    // succeeded, so a partial extraction is never reported as a result.
    if (work.File() && SeekInsideFile(file, hit->offset) && CopyBytes(file, work.File(), hit->storedLength) &&
        work.Commit())
      copy = destination;
  }
  std::fclose(file);
  return copy;
}

}  // namespace qandor
