// State of the resource archives: the settings of `qna`, `qn2`, `qnadir`,
// `addqnadir` and `arc`, the plug-in module cache, and the caches that keep
// lookups cheap without hiding a replaced archive.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qandor {

constexpr int kArchivesPerFolder = 10;   // arc.qna, arc1.qna .. arc9.qna
constexpr size_t kMaxArchiveName = 255;  // longest name, request or folder
constexpr size_t kMaxArchiveRegistrations = 50;
constexpr size_t kPluginModuleSlots = 256;

// One directory entry of a qna archive.
struct QnaEntry {
  uint8_t method = 0;   // 0 stored, 1 SPB, 2 LZSS
  uint64_t offset = 0;  // absolute: dataStart + offset (without the qn2 prefix byte)
  uint32_t storedLength = 0;
  uint32_t unpackedLength = 0;
};

// The directory of one archive file as far as it could be read: the first
// entry of every name, and whether the file ended inside the header or an
// entry (a name not seen before that point ends the whole search).
struct QnaDirectory {
  std::unordered_map<std::string, QnaEntry> entries;
  bool truncated = false;
};

// Identity of a file's contents as far as stat tells: a replaced or
// rewritten file gets another key.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

struct CachedDirectory {
  FileStamp stamp;
  timespec readAt{};  // when the directory was read
  bool qn2Layout = false;
  std::shared_ptr<const QnaDirectory> directory;
};

// The archive files present in one folder, re-read when the folder changes.
struct CachedArchiveFolder {
  std::string sjisFolder;  // as the script gave it
  std::string fsFolder;    // resolved file-system folder ("" = current directory)
  FileStamp stamp;         // of the folder itself
  timespec readAt{};
  bool valid = false;
  std::array<std::string, kArchivesPerFolder> paths;  // file-system path, "" = absent
};

struct PluginModuleSlot {
  std::string path;        // as requested (exact, case-sensitive comparison)
  void* handle = nullptr;  // null after a failed load: never retried
};

struct ArchiveState {
  int archiveMode = 0;              // `qna` or `qn2` given: archives are searched
  int qn2Layout = 0;                // `qn2`: archive files start with one ignored byte
  std::string archiveFolder;        // `qnadir`, without a trailing '\'
  std::string secondArchiveFolder;  // `addqnadir`, as given

  // `arc` registrations, lower-cased: "archive|plugin path".
  std::vector<std::string> registrations;

  // Loaded once, never unloaded; at most kPluginModuleSlots.
  std::vector<PluginModuleSlot> pluginModules;

  // Caches; they never change what a lookup finds.
  std::map<std::string, CachedDirectory> directoryCache;  // by file-system path
  std::array<CachedArchiveFolder, 2> folderCache;         // primary, second
};

}  // namespace qandor
