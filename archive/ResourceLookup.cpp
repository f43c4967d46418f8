/*
 * Finds a resource in the numbered qna archives of up to two folders and copies its body into the
 * work folder. A lookup normalises the request, takes the folder's archive paths and then each
 * archive's entry table from two caches in ArchiveState, and stops at the first table holding the
 * key. Cached readings are checked against a fresh stat before they are used again. Extraction
 * turns to the plug-in archives only when this lookup finds nothing; a failure after a hit is
 * reported as an error instead.
 */
#include "archive/ResourceLookup.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "archive/ArchiveDirectory.h"
#include "archive/Lzss.h"
#include "archive/PluginArchives.h"
#include "archive/WorkFile.h"
#include "core/Interpreter.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"
#include "script/ErrorReport.h"

namespace qandor {
namespace {

// The index is the search order, and FindArchiveEntry leaves a folder at the first missing name:
// without arc1.qna, arc2.qna is not consulted.
const char* const kArchiveNames[kArchivesPerFolder] = {"arc.qna",  "arc1.qna", "arc2.qna", "arc3.qna",
                                                       "arc4.qna", "arc5.qna", "arc6.qna", "arc7.qna",
                                                       "arc8.qna", "arc9.qna"};

// An empty path means the current folder. On failure `stamp` and `isFile` keep their old values,
// so callers must test the result first.
bool Stat(const std::string& path, FileStamp& stamp, bool& isFile) {
  struct stat st;
  if (::stat(path.empty() ? "." : path.c_str(), &st) != 0) return false;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified = st.st_mtim;
  isFile = S_ISREG(st.st_mode);
  return true;
}

// Wall-clock time, because Settled compares it with file modification times.
timespec Now() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

// A cached reading is trusted only when the file had not changed for a
// while before it was read: file systems keep modification times in coarse
// ticks, so a change in the same tick as the reading would go unseen.
bool Settled(const FileStamp& stamp, const timespec& readAt) {
  // Only whole seconds are compared: a change at 10.9 read at 12.0 counts as settled after 1.1
  // seconds. A modification time in the future gives a negative difference and is not settled.
  return readAt.tv_sec - stamp.modified.tv_sec >= 2;
}

// The archive files of one folder, matched as the path resolver matches
// names: the exact name, else one that differs only in ASCII case.
void ScanArchiveFolder(CachedArchiveFolder& folder) {
  // Cleared before opening, so a folder that cannot be listed leaves no paths from an earlier
  // scan.
  folder.paths.fill(std::string());
  std::string prefix = folder.fsFolder.empty() ? std::string() : folder.fsFolder + "/";
  DIR* dir = opendir(folder.fsFolder.empty() ? "." : folder.fsFolder.c_str());
  if (!dir) return;
  std::array<std::string, kArchivesPerFolder> inexact;
  while (dirent* item = readdir(dir)) {
    for (int n = 0; n < kArchivesPerFolder; ++n) {
      if (strcmp(item->d_name, kArchiveNames[n]) == 0) folder.paths[n] = prefix + item->d_name;
      else if (inexact[n].empty() && strcasecmp(item->d_name, kArchiveNames[n]) == 0)
        inexact[n] = prefix + item->d_name;
    }
  }
  closedir(dir);
  // Inexact matches are used only after the whole listing, since the exact name may come later in
  // it.
  for (int n = 0; n < kArchivesPerFolder; ++n)
    if (folder.paths[n].empty()) folder.paths[n] = inexact[n];
}

// The returned reference is to the cache slot for `which`; the next call with the same `which` may
// overwrite it.
const CachedArchiveFolder& ArchiveFolder(ArchiveState& a, int which, const std::string& sjisFolder) {
  CachedArchiveFolder& folder = a.folderCache[which];
  FileStamp stamp;
  bool isFile = false;
  bool same = folder.valid && folder.sjisFolder == sjisFolder && Stat(folder.fsFolder, stamp, isFile) &&
              !isFile && stamp == folder.stamp && Settled(stamp, folder.readAt);
  if (same) return folder;
  folder.sjisFolder = sjisFolder;
  folder.fsFolder = sjisFolder.empty() ? std::string() : ResolvePath(sjisFolder);
  folder.valid = true;
  // Taken before the stat and the scan. Taken afterwards, a slow scan could make a recent change
  // look settled.
  folder.readAt = Now();
  // A missing folder gets an empty result, yet it is tried again next time because the stat in the
  // check above fails again.
  if (!Stat(folder.fsFolder, folder.stamp, isFile) || isFile) {
    folder.paths.fill(std::string());
    folder.stamp = FileStamp{};
    return folder;
  }
  ScanArchiveFolder(folder);
  return folder;
}

std::shared_ptr<const QnaDirectory> ReadQnaDirectory(const std::string& path, bool qn2) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  auto directory = std::make_shared<QnaDirectory>();
  // The qn2 layout has one byte ahead of the directory, which this read skips. A file without even
  // that byte counts as truncated and has no entries.
  if (qn2 && std::fgetc(file) == EOF) {
    directory->truncated = true;
  } else {
    DirectoryListing listing = ReadDirectory(file, ArchiveFormat::Qna);
    directory->truncated = listing.truncated;
    directory->entries.reserve(listing.entries.size());
    // try_emplace keeps the first of several entries whose names give the same key.
    for (DirectoryEntry& item : listing.entries)
      directory->entries.try_emplace(EntryKey(item.name), item.entry);
  }
  std::fclose(file);
  return directory;
}

// The directory of one archive file, or null when the file is gone.
std::shared_ptr<const QnaDirectory> Directory(ArchiveState& a, const std::string& path) {
  FileStamp stamp;
  bool isFile = false;
  if (!Stat(path, stamp, isFile) || !isFile) return nullptr;
  bool qn2 = a.qn2Layout != 0;
  auto it = a.directoryCache.find(path);
  // The layout is part of the check because the same file read under the other layout starts one
  // byte apart.
  if (it != a.directoryCache.end() && it->second.stamp == stamp && it->second.qn2Layout == qn2 &&
      Settled(stamp, it->second.readAt))
    return it->second.directory;
  CachedDirectory cached;
  // Time and stamp both precede the reading. If the file is replaced in between, the old stamp no
  // longer matches and the next lookup reads it again.
  cached.readAt = Now();
  cached.stamp = stamp;
  cached.qn2Layout = qn2;
  cached.directory = ReadQnaDirectory(path, qn2);
  if (!cached.directory) return nullptr;
  // The pointer is copied out first, as the move below empties `cached`.
  auto directory = cached.directory;
  a.directoryCache[path] = std::move(cached);
  return directory;
}

[[noreturn]] void ReportCannotOpen(Interpreter& in, const std::string& request) {
  ReportError(in, "エラー", Format("%sが開けませんでした。", request.c_str()));
}

// Copies the body of `entry` into `workPath`; false when it cannot be done.
bool CopyEntry(const ArchiveEntry& entry, const std::string& workPath) {
  std::FILE* archive = std::fopen(entry.archivePath.c_str(), "rb");
  if (!archive) return false;
  WorkFileWriter work(workPath);
  // From here a failure just returns false: the writer's destructor removes the temporary file,
  // and nothing appears under `workPath`.
  bool ok = work.File() != nullptr && SeekInsideFile(archive, entry.bodyPosition);
  if (ok) {
    if (entry.method == 2) ok = LzssDecodeToFile(archive, entry.storedLength, work.File()) >= 0;
    else if (entry.method == 0) ok = CopyBytes(archive, work.File(), entry.unpackedLength);
    // Other methods leave the copy empty.
  }
  std::fclose(archive);
  return ok && work.Commit();
}

bool IsUsableBaseName(std::string_view base) { return !base.empty() && base != "." && base != ".."; }

}  // namespace

// `entry` is written only on a hit; after -1 it holds what the caller passed in.
int64_t FindArchiveEntry(Interpreter& in, std::string_view sjisName, ArchiveEntry& entry) {
  ArchiveState& a = in.archive;
  std::string request;
  if (!NormaliseRequest(sjisName, request)) return -1;
  for (int which = 0; which < 2; ++which) {
    std::string folder = which == 0 ? a.archiveFolder : a.secondArchiveFolder;
    if (which == 1) {
      // An empty second folder means there is none, whereas an empty first folder means the
      // current one.
      if (folder.empty()) break;
      DropTrailingSeparator(folder);
    }
    if (folder.size() > kMaxArchiveName) continue;
    const CachedArchiveFolder& files = ArchiveFolder(a, which, folder);
    for (int n = 0; n < kArchivesPerFolder; ++n) {
      if (files.paths[n].empty()) break;
      std::shared_ptr<const QnaDirectory> directory = Directory(a, files.paths[n]);
      if (!directory) break;
      auto hit = directory->entries.find(request);
      if (hit != directory->entries.end()) {
        entry.method = hit->second.method;
        entry.offset = hit->second.offset;
        // With offset 5000 the body is at 5001 in the qn2 layout, while the function still returns
        // 5000.
        entry.bodyPosition = hit->second.offset + (a.qn2Layout ? 1 : 0);
        entry.storedLength = hit->second.storedLength;
        entry.unpackedLength = hit->second.unpackedLength;
        entry.archivePath = files.paths[n];
        return static_cast<int64_t>(entry.offset);
      }
      // Tested after the search, so entries read before the cut are still found. A miss here ends
      // the whole lookup, including later archives and the second folder.
      if (directory->truncated) return -1;
    }
  }
  return -1;
}

bool ExtractToWorkFile(Interpreter& in, std::string& name) {
  std::string request = name;
  // Byte-wise replacement cannot split a Shift-JIS character, since '/' does not occur as a second
  // byte.
  for (char& c : request)
    if (c == '/') c = '\\';
  ArchiveEntry entry;
  if (in.archive.archiveMode && FindArchiveEntry(in, request, entry) >= 0) {
    std::string_view base = BaseName(request);
    std::string workPath = in.shell.workFolder + SjisToUtf8(base);
    std::string original = name;
    // `name` already holds the work path here, so errors use `original`. Method 1 entries are
    // refused before any copying.
    name = workPath;
    // A base name of "." or ".." would name the work folder or its parent.
    if (!IsUsableBaseName(base) || entry.method == 1 || !CopyEntry(entry, workPath))
      ReportCannotOpen(in, original);
    return true;
  }
  return FindInPluginArchives(in, name);
}

bool ArchiveHoldsFile(Interpreter& in, std::string_view sjisName) {
  if (!in.archive.archiveMode) return false;
  ArchiveEntry entry;
  return FindArchiveEntry(in, sjisName, entry) >= 0;
}

bool GameHasFile(Interpreter& in, const std::string& sjisName) {
  return IsRegularFile(ResolvePath(sjisName)) || ArchiveHoldsFile(in, sjisName);
}

}  // namespace qandor
