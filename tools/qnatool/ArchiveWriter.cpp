/*
 * Packs a folder into an archive, reads an archive's directory back and writes entries out as
 * files. For packing, CollectFiles turns a folder into a sorted list of archive names and paths;
 * CreateArchive takes that list, gets each body from PackFile and writes the directory last. For
 * unpacking, ExtractArchive gets the entries from ListArchive and passes the chosen ones through
 * ExtractEntry to WriteEntryContents, which undoes the packing. Both directions share the method
 * numbers 0, 1 and 2 and the qn2 flag, which puts one extra byte before the directory. Output
 * files get a temporary name and are renamed when complete.
 */
#include "tools/qnatool/ArchiveWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "archive/Lzss.h"
#include "archive/WorkFile.h"
#include "platform/Bytes.h"
#include "platform/Encoding.h"
#include "platform/TemporaryFiles.h"

namespace qandor {
namespace {

namespace fs = std::filesystem;

constexpr size_t kBmpHeaderSize = 54;

bool EndsWith(std::string_view name, std::string_view tail) {
  // The size test comes first because the subtraction is unsigned and would wrap for a name
  // shorter than the tail.
  return name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& data) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  data.clear();
  uint8_t block[1 << 16];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) data.insert(data.end(), block, block + n);
  // fread returns 0 both at the end of the file and on an error, so only ferror tells a complete
  // file from a broken read.
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// The picture of a canonical 24-bit BMP file (see IsCanonicalBmp24).
Picture24 PictureOf(const std::vector<uint8_t>& file) {
  // Call this only after IsCanonicalBmp24 has accepted the file: the header reads and the length
  // of `bits` are not checked here. Rows keep the order and padding they have in the file.
  Picture24 p;
  p.width = static_cast<int>(ReadLe32(&file[18]));
  p.height = static_cast<int>(ReadLe32(&file[22]));
  // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels and a
  // stride of 16.
  p.stride = (p.width * 3 + 3) & ~3;
  p.bits.assign(file.begin() + kBmpHeaderSize, file.end());
  return p;
}

std::string Utf8Name(std::string_view sjis) { return SjisToUtf8(sjis); }

}  // namespace

bool IsCanonicalBmp24(const std::vector<uint8_t>& file) {
  // The length test must come first, since the fields read below lie at fixed places within the
  // first 54 bytes.
  if (file.size() < kBmpHeaderSize || file[0] != 'B' || file[1] != 'M') return false;
  uint32_t width = ReadLe32(&file[18]);
  uint32_t height = ReadLe32(&file[22]);
  // The upper limit keeps the stride arithmetic well inside an int: 65535 pixels give 196608 bytes
  // a row.
  if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) return false;
  if (ReadLe16(&file[28]) != 24) return false;
  Picture24 header;
  header.width = static_cast<int>(width);
  header.height = static_cast<int>(height);
  header.stride = (header.width * 3 + 3) & ~3;
  // The size must match exactly, with nothing after the pixels. A 2 x 2 picture has a stride of 8
  // and so needs 54 + 16 = 70 bytes.
  if (file.size() != kBmpHeaderSize + static_cast<size_t>(header.stride) * height) return false;
  header.bits.assign(file.begin() + kBmpHeaderSize, file.end());
  // Rather than test each header field, build the file that unpacking would produce and compare.
  // One differing byte, such as a resolution that is not zero, makes the picture unfit for SPB.
  std::vector<uint8_t> rebuilt = CanonicalBmp24(header);
  return rebuilt == file;  // also checks that the row padding is zero
}

std::vector<uint8_t> CanonicalBmp24(const Picture24& picture) {
  size_t pixels = static_cast<size_t>(picture.stride) * picture.height;
  // The zero fill matters: header fields not set below and the padding at the end of each row keep
  // this value. `picture.bits` must hold stride * height bytes.
  std::vector<uint8_t> out(kBmpHeaderSize + pixels, 0);
  out[0] = 'B';
  out[1] = 'M';
  WriteLe32(&out[2], static_cast<uint32_t>(out.size()));
  WriteLe32(&out[10], kBmpHeaderSize);
  WriteLe32(&out[14], 40);
  WriteLe32(&out[18], static_cast<uint32_t>(picture.width));
  WriteLe32(&out[22], static_cast<uint32_t>(picture.height));
  WriteLe16(&out[26], 1);
  WriteLe16(&out[28], 24);
  int rowBytes = picture.width * 3;
  for (int y = 0; y < picture.height; ++y) {
    size_t row = static_cast<size_t>(y) * picture.stride;
    // Copies the pixels without the padding, so stray padding bytes in the picture never reach the
    // file.
    std::memcpy(&out[kBmpHeaderSize + row], &picture.bits[row], static_cast<size_t>(rowBytes));
  }
  return out;
}

bool ArchiveNameOf(std::string_view relativeUtf8Path, std::string& sjisName) {
  std::string utf8(relativeUtf8Path);
  std::string sjis = Utf8ToSjis(utf8);
  // Converting back and comparing catches characters that were lost or replaced on the way to
  // Shift-JIS.
  if (SjisToUtf8(sjis) != utf8) return false;  // characters without a Shift-JIS form
  for (size_t i = 0; i < sjis.size(); ++i) {
    char& c = sjis[i];
    // The second byte of a Shift-JIS character can have the value of an ASCII capital. In 0x83
    // 0x41 the 0x41 is not the letter A, and adding 32 to it would give a different character.
    if (IsSjisLeadByte(c) && i + 1 < sjis.size()) {
      ++i;  // trail bytes stay as they are
    } else if (c == '/') {
      c = '\\';
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  // The limit counts Shift-JIS bytes, not characters. On failure `sjisName` is left as it was.
  if (sjis.empty() || sjis.size() > kMaxArchiveName) return false;
  sjisName = std::move(sjis);
  return true;
}

bool CollectFiles(const std::string& folder, std::vector<PackSource>& files, std::string& error) {
  files.clear();
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::follow_directory_symlink, ec);
  if (ec) {
    error = "cannot read folder " + folder + ": " + ec.message();
    return false;
  }
  // Holds converted names, so that "A.bmp" and "a.bmp" in one folder are found to collide.
  std::set<std::string> seen;
  // The folders that contain the current one, by device and inode: a
  // symbolic link back to one of them would repeat it without end.
  std::vector<std::pair<dev_t, ino_t>> enclosing;
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) enclosing.push_back({st.st_dev, st.st_ino});
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) {
      error = "cannot read folder " + folder + ": " + ec.message();
      return false;
    }
    const fs::directory_entry& item = *it;
    if (item.is_directory(ec)) {
      // Drops the folders already left behind. An item at depth 0 keeps just the root, one at
      // depth 1 keeps the root and its parent. The min stops resize from adding blank entries when
      // the root could not be examined.
      enclosing.resize(std::min<size_t>(enclosing.size(), static_cast<size_t>(it.depth()) + 1));
      // A zero id stands for a folder that stat could not examine; like a folder that contains
      // itself, it is not entered.
      std::pair<dev_t, ino_t> id{};
      if (::stat(item.path().c_str(), &st) == 0) id = {st.st_dev, st.st_ino};
      if (id == std::pair<dev_t, ino_t>{} ||
          std::find(enclosing.begin(), enclosing.end(), id) != enclosing.end())
        it.disable_recursion_pending();
      else enclosing.push_back(id);
      continue;
    }
    // The test looks through symbolic links, so a link to a regular file is packed, while pipes,
    // devices and dangling links are passed over.
    if (!item.is_regular_file(ec)) continue;
    // The name as it lies under the folder: a symbolic link keeps its own name.
    std::string relative = item.path().lexically_relative(folder).generic_string();
    PackSource source;
    if (!ArchiveNameOf(relative, source.name)) {
      error = "file name cannot be stored (no Shift-JIS form, or longer than 255 bytes): " + relative;
      return false;
    }
    if (!seen.insert(source.name).second) {
      error = "two files have the same archive name (names are lower-cased): " + relative;
      return false;
    }
    source.path = item.path().string();
    files.push_back(std::move(source));
  }
  // A failed increment turns the iterator into the end iterator, which ends the loop as if all had
  // been read. This check keeps a partial list from passing as complete.
  if (ec) {
    error = "cannot read folder " + folder + ": " + ec.message();
    return false;
  }
  // Directory iteration has no fixed order; sorting by the bytes of the name makes the entry order
  // depend on the names alone.
  std::sort(files.begin(), files.end(),
            [](const PackSource& a, const PackSource& b) { return a.name < b.name; });
  return true;
}

PackedBody PackFile(std::string_view sjisName, const std::vector<uint8_t>& data, PackMethod method,
                    std::vector<std::string>& notes) {
  // This is a plain copy. The suffix tests below are case-sensitive and rely on the caller passing
  // a name already lower-cased, as ArchiveNameOf does.
  std::string lower(sjisName);
  bool isBmp = EndsWith(lower, ".bmp");
  bool isJpeg = EndsWith(lower, ".jpg") || EndsWith(lower, ".jpeg");
  bool spbExact = isBmp && IsCanonicalBmp24(data);
  std::string shown = Utf8Name(sjisName);

  // The first value in each body is the method byte that goes into the directory, and
  // WriteEntryContents branches on the same numbers. As lambdas, the encoders run only when a
  // branch needs them.
  auto stored = [&] { return PackedBody{0, data}; };
  auto lzss = [&] { return PackedBody{2, LzssEncode(data.data(), data.size())}; };
  auto spb = [&] { return PackedBody{1, EncodeSpb(PictureOf(data))}; };

  switch (method) {
    case PackMethod::Stored:
      if (isBmp) notes.push_back(shown + ": a stored BMP is refused by the picture loader");
      return stored();
    case PackMethod::Lzss:
      if (isJpeg) notes.push_back(shown + ": JPEG pictures are read raw; keep them stored");
      return lzss();
    case PackMethod::Spb:
      if (spbExact) return spb();
      if (isBmp) notes.push_back(shown + ": not a 24-bit BMP that SPB restores exactly; LZSS used");
      // Reached by files that SPB cannot take: JPEG stays stored, the rest gets LZSS. The note
      // above is added only for BMP files.
      return isJpeg ? stored() : lzss();
    case PackMethod::Auto: break;
  }
  if (isJpeg) return stored();
  PackedBody best = lzss();
  if (spbExact) {
    PackedBody picture = spb();
    // SPB must be strictly smaller to win; on a tie LZSS stays.
    if (picture.body.size() < best.body.size()) best = std::move(picture);
  }
  // Here a tie goes to the stored form: a file of 100 bytes whose LZSS body also takes 100 is
  // stored. An empty file is always stored unless it is named as a BMP.
  if (!isBmp && data.size() <= best.body.size()) best = stored();
  return best;
}

bool CreateArchive(const std::string& archivePath, const std::vector<PackSource>& files, bool qn2,
                   PackMethod method, std::vector<std::string>& notes, std::string& error) {
  // The file count is a 16-bit field in the directory.
  if (files.size() > 0xFFFF) {
    error = "too many files for one archive (at most 65535)";
    return false;
  }
  // Six bytes hold the count and the directory size. Each entry adds its name, a zero byte and 13
  // bytes: the method and three 32-bit numbers. One file named "a.txt" gives 6 + 5 + 1 + 13 = 25.
  uint64_t directorySize = 6;
  for (const PackSource& f : files) directorySize += f.name.size() + 1 + 13;
  // What a killed run of this tool left for this archive goes first.
  RemoveStaleTemporaries(archivePath);
  std::string temp;
  int fd = CreateTemporaryBeside(AT_FDCWD, archivePath, temp);
  if (fd < 0) {
    error = "cannot create " + archivePath;
    return false;
  }
  std::FILE* out = fdopen(fd, "wb");
  // Shared way out for failures from here on: it removes the temporary file, so an existing
  // archive stays untouched.
  auto fail = [&](const std::string& why) {
    error = why;
    if (out) std::fclose(out);
    ::unlink(temp.c_str());
    return false;
  };
  if (!out) return fail("cannot create " + archivePath);
  uint64_t prefix = qn2 ? 1 : 0;
  // Bodies are written first, behind a gap left for the directory, because methods and packed
  // lengths are known only after packing.
  if (fseeko(out, static_cast<off_t>(prefix + directorySize), SEEK_SET) != 0)
    return fail("cannot write " + archivePath);

  std::vector<uint8_t> directory;
  AppendBe16(directory, static_cast<uint16_t>(files.size()));
  AppendBe32(directory, static_cast<uint32_t>(directorySize));
  // Offsets count from the end of the directory, so the first body has offset 0 whatever the
  // number of files.
  uint64_t offset = 0;
  std::vector<uint8_t> data;
  for (const PackSource& f : files) {
    if (!ReadFile(f.path, data)) return fail("cannot read " + f.path);
    if (data.size() > 0xFFFFFFFFu) return fail("file larger than 4 GiB: " + f.path);
    PackedBody packed = PackFile(f.name, data, method, notes);
    // Checked before the casts to 32 bits below, so that no offset or length stored in the
    // directory can wrap.
    if (directorySize + offset + packed.body.size() > 0xFFFFFFFFu)
      return fail("the archive would be larger than 4 GiB");
    if (!packed.body.empty() &&
        std::fwrite(packed.body.data(), 1, packed.body.size(), out) != packed.body.size())
      return fail("cannot write " + archivePath);
    directory.insert(directory.end(), f.name.begin(), f.name.end());
    directory.push_back(0);
    directory.push_back(packed.method);
    AppendBe32(directory, static_cast<uint32_t>(offset));
    AppendBe32(directory, static_cast<uint32_t>(packed.body.size()));
    AppendBe32(directory, static_cast<uint32_t>(data.size()));
    offset += packed.body.size();
  }
  // The extra byte goes in after the directory is built and is not counted in directorySize. The
  // seek above allowed for it through `prefix`, so the directory fills the gap exactly.
  if (qn2) directory.insert(directory.begin(), 0);
  if (fseeko(out, 0, SEEK_SET) != 0 ||
      std::fwrite(directory.data(), 1, directory.size(), out) != directory.size())
    return fail("cannot write " + archivePath);
  // The contents must reach the disk before the rename, or a crash could leave the archive's name
  // on an incomplete file.
  if (std::fflush(out) != 0 || fsync(fileno(out)) != 0) return fail("cannot write " + archivePath);
  // Renamed while still open and locked, so a cleaner never takes it for
  // a stale temporary file.
  if (std::rename(temp.c_str(), archivePath.c_str()) != 0) return fail("cannot replace " + archivePath);
  std::fclose(out);
  return true;
}

bool ListArchive(const std::string& archivePath, bool qn2, DirectoryListing& listing, std::string& error) {
  std::FILE* f = std::fopen(archivePath.c_str(), "rb");
  if (!f) {
    error = "cannot open " + archivePath;
    return false;
  }
  // Consuming the extra byte here makes ReadDirectory start at the count in both forms.
  bool ok = !(qn2 && std::fgetc(f) == EOF);
  if (ok) listing = ReadDirectory(f, ArchiveFormat::Qna);
  off_t directoryEnd = ftello(f);
  // The data must begin no earlier than where directory reading stopped and no later than the end
  // of the file. With qn2, a dataStart of 25 is compared as 26.
  bool fits = fseeko(f, 0, SEEK_END) == 0 && listing.dataStart + (qn2 ? 1 : 0) <= ftello(f) &&
              listing.dataStart + (qn2 ? 1 : 0) >= directoryEnd;
  std::fclose(f);
  if (!ok || listing.truncated || !fits) {
    error = archivePath + ": not a readable directory (wrong --qn2 setting, or a damaged archive)";
    return false;
  }
  return true;
}

bool WriteEntryContents(std::FILE* archive, const DirectoryEntry& item, bool qn2, std::FILE* out,
                        std::string& error) {
  const QnaEntry& e = item.entry;
  // Entry offsets leave out the extra qn2 byte, so it is added at each use.
  if (!SeekInsideFile(archive, e.offset + (qn2 ? 1 : 0))) {
    error = "body lies outside the archive";
    return false;
  }
  if (e.method == 0) {
    if (!CopyBytes(archive, out, e.unpackedLength)) {
      error = "stored body runs past the end of the archive, or cannot be written";
      return false;
    }
    return true;
  }
  if (e.method == 2) {
    // The stream decides the length; a correct one yields unpackedLength.
    if (LzssDecodeToFile(archive, e.storedLength, out) < 0) {
      error = "cannot be written";
      return false;
    }
    return true;
  }
  if (e.method == 1) {
    // The body is read whole; a length that runs past the end of the
    // archive is refused before anything is allocated for it.
    struct stat st;
    if (fstat(fileno(archive), &st) != 0 ||
        e.offset + (qn2 ? 1 : 0) + e.storedLength > static_cast<uint64_t>(st.st_size)) {
      error = "damaged SPB picture";
      return false;
    }
    std::vector<uint8_t> body(e.storedLength);
    size_t got = std::fread(body.data(), 1, body.size(), archive);
    Picture24 picture;
    if (got != body.size() || !DecodeSpb(body.data(), body.size(), picture)) {
      error = "damaged SPB picture";
      return false;
    }
    // PackFile uses SPB only for files equal to their canonical form, so rebuilding that form
    // gives back the header and padding as well as the pixels.
    std::vector<uint8_t> bmp = CanonicalBmp24(picture);
    if (std::fwrite(bmp.data(), 1, bmp.size(), out) != bmp.size()) {
      error = "cannot be written";
      return false;
    }
    return true;
  }
  return true;  // the interpreter copies nothing for other methods
}

namespace {

// Opens (making it when missing) the folder `name` inside the folder open as
// `parent`. A link or a file in the way is refused, never followed.
int OpenOrMakeFolder(int parent, const std::string& name) {
  int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // A folder is made only when nothing has that name. Other failures return -1 with errno from the
  // first openat.
  if (fd < 0 && errno == ENOENT && ::mkdirat(parent, name.c_str(), 0777) == 0)
    fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  return fd;
}

// Writes one entry under the folder open as `outFd`, the folders of its name
// walked with openat. The contents go to a temporary file beside the target,
// renamed over it only when complete: an interrupted run leaves the old
// file whole, and a link standing at the target's name is replaced, not
// written through.
bool ExtractEntry(std::FILE* archive, const DirectoryEntry& item, bool qn2, int outFd,
                  const std::vector<std::string>& parts, std::string& why) {
  // A duplicate, because the loop closes each folder once the next is open, and the caller still
  // needs `outFd` for later entries.
  int dirFd = ::dup(outFd);
  std::string relative;
  // The last part is the file name and is left out: "bmp\bg.bmp" opens one folder, "bmp". `parts`
  // must not be empty.
  for (size_t i = 0; i + 1 < parts.size() && dirFd >= 0; ++i) {
    std::string part = Utf8Name(parts[i]);
    relative += part + "/";
    int next = OpenOrMakeFolder(dirFd, part);
    ::close(dirFd);
    dirFd = next;
  }
  if (dirFd < 0) {
    why = "refused, " + relative + " is a symbolic link or not a folder";
    return false;
  }
  std::string name = Utf8Name(parts.back());
  std::string temp;
  int fd = CreateTemporaryBeside(dirFd, name, temp);
  std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!out) {
    // Once fdopen succeeds the stream owns the descriptor; it is closed by hand only when no
    // stream was made.
    if (fd >= 0) ::close(fd);
    ::close(dirFd);
    why = "cannot write " + relative + name + ": " + std::strerror(errno);
    return false;
  }
  std::string error;
  bool written = WriteEntryContents(archive, item, qn2, out, error);
  // Buffered data may fail to reach the disk only now, so this must come before the rename
  // replaces the old file.
  if (written && (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0)) {
    written = false;
    error = "cannot be written";
  }
  if (written && ::renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) {
    written = false;
    error = "cannot replace " + relative + name + ": " + std::strerror(errno);
  }
  if (!written) ::unlinkat(dirFd, temp.c_str(), 0);
  std::fclose(out);
  ::close(dirFd);
  why = error;
  return written;
}

}  // namespace

bool ExtractArchive(const std::string& archivePath, bool qn2, const std::string& outFolder,
                    const std::vector<std::string>& names, std::vector<std::string>& notes) {
  DirectoryListing listing;
  std::string error;
  if (!ListArchive(archivePath, qn2, listing, error)) {
    notes.push_back(error);
    return false;
  }
  std::set<std::string> wanted;
  // A name that cannot be normalised is skipped here and reported by the loop at the end.
  for (const std::string& n : names) {
    std::string sjis = Utf8ToSjis(n), normal;
    if (NormaliseRequest(sjis, normal)) wanted.insert(normal);
  }
  std::FILE* archive = std::fopen(archivePath.c_str(), "rb");
  if (!archive) {
    notes.push_back("cannot open " + archivePath);
    return false;
  }
  // OUTDIR itself is the user's choice, links and all; below it nothing is
  // ever followed.
  std::error_code ec;
  fs::create_directories(outFolder, ec);
  // The result of create_directories is not looked at; whether the folder can be opened decides.
  int outFd = ::open(outFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (outFd < 0) {
    notes.push_back("cannot open the folder " + outFolder + ": " + std::strerror(errno));
    std::fclose(archive);
    return false;
  }
  bool ok = true;
  std::set<std::string> done;
  std::vector<std::string> parts;
  for (const DirectoryEntry& item : listing.entries) {
    std::string key = EntryKey(item.name);
    if (!wanted.empty() && !wanted.count(key)) continue;
    // The key is recorded before extraction, so an entry that is refused or fails still counts as
    // found and is not also reported as missing.
    if (!done.insert(key).second) continue;  // later duplicates are never read
    std::string shown = Utf8Name(item.name);
    if (!SplitConfinedName(item.name, parts)) {
      notes.push_back(shown + ": refused, the name would leave the output folder");
      ok = false;
      continue;
    }
    if (item.entry.method > 2) notes.push_back(shown + ": unknown method, written empty");
    std::string why;
    // One failed entry does not stop the run; the rest are still written and the result is false.
    if (!ExtractEntry(archive, item, qn2, outFd, parts, why)) {
      notes.push_back(shown + ": " + why);
      ok = false;
    }
  }
  ::close(outFd);
  std::fclose(archive);
  for (const std::string& n : names) {
    std::string sjis = Utf8ToSjis(n), normal;
    if (!NormaliseRequest(sjis, normal) || !done.count(normal)) {
      notes.push_back(n + ": not in the archive");
      ok = false;
    }
  }
  return ok;
}

}  // namespace qandor
