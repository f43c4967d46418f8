#include "graphics/PictureFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "archive/Lzss.h"
#include "core/Interpreter.h"
#include "graphics/SpbCodec.h"
#include "graphics/SusiePictures.h"
#include "graphics/decoders/BmpDecoder.h"
#include "graphics/decoders/PngDecoder.h"
#include "graphics/decoders/SystemPictureDecoder.h"
#include "platform/Bytes.h"
#include "platform/Paths.h"
#include "script/ErrorReport.h"

namespace qandor {
namespace {

// An archive entry claiming more than this cannot hold a picture the
// surfaces accept; it is not read.
constexpr uint64_t kMaxEntryBytes = 2 * kMaxPictureBytes;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File OpenAt(const ArchiveEntry& entry) {
  File file(std::fopen(entry.archivePath.c_str(), "rb"), std::fclose);
  if (file && fseeko(file.get(), static_cast<off_t>(entry.bodyPosition), SEEK_SET) != 0) {
    file.reset();
  }
  return file;
}

// Bytes of the archive behind the entry's body position.
uint64_t BytesLeft(std::FILE* file, const ArchiveEntry& entry) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || info.st_size < 0) return 0;
  uint64_t size = static_cast<uint64_t>(info.st_size);
  return size > entry.bodyPosition ? size - entry.bodyPosition : 0;
}

// Up to `length` bytes of the entry body (fewer when the archive ends; a
// length the archive cannot hold allocates only what it does hold).
bool ReadEntry(const ArchiveEntry& entry, uint64_t length, std::vector<uint8_t>& out) {
  out.clear();
  if (length > kMaxEntryBytes) return false;
  File file = OpenAt(entry);
  if (!file) return false;
  out.resize(std::min(length, BytesLeft(file.get(), entry)));
  out.resize(std::fread(out.data(), 1, out.size(), file.get()));
  return true;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

// The SPB header gives the size as two big-endian 16-bit numbers; a size no
// surface may have is refused before the decoder allocates the picture.
bool SpbSizeAllowed(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 4) return false;
  int width = ReadBe16(&bytes[0]), height = ReadBe16(&bytes[2]);
  return PictureSizeAllowed(width, height, 24);
}

void DecodeSpbInto(const std::vector<uint8_t>& bytes, ImageObject& image) {
  Picture24 picture;
  if (SpbSizeAllowed(bytes) && DecodeSpb(bytes.data(), bytes.size(), picture)) {
    image.dib.AdoptPixels24(picture.width, picture.height, std::move(picture.bits));
  }
}

void ReportJpegFailure(Interpreter& in) {
  ReportError(in, "エラー", "JPEGがロード出来ません。OLEが使えません");
}

}  // namespace

std::string PictureExtension(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

bool LoadPictureFile(Interpreter& in, ImageObject& image, const std::string& path) {
  std::string extension = PictureExtension(path);
  if (extension == "jpg" || extension == "jpeg") {
    LoadJpegFile(in, image, path);
  } else if (extension == "spb") {
    LoadSpbFile(image, path);
  } else if (extension == "bmp") {
    LoadBmpFile(image, path);
  } else if (extension == "png") {
    LoadPngFile(image, path);
  } else {
    return LoadWithSusie(in, image, path, extension);
  }
  return true;
}

void LoadJpegFile(Interpreter& in, ImageObject& image, const std::string& path) {
  image.dib.FreeDibSurface();
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes) || !DecodeSystemPicture(bytes.data(), bytes.size(), image.dib)) {
    ReportJpegFailure(in);
  }
}

void LoadSpbFile(ImageObject& image, const std::string& path) {
  image.dib.FreeDibSurface();
  std::vector<uint8_t> bytes;
  if (ReadFile(path, bytes)) DecodeSpbInto(bytes, image);
}

void LoadPngFile(ImageObject& image, const std::string& path) {
  image.dib.FreeDibSurface();
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) return;
  // Only an alpha-mode tag turns the alpha channel into masks beside the cells.
  int alphaCells = image.transMode == kTransAlpha ? std::max(image.cellCount, 1) : 0;
  DecodePng(bytes.data(), bytes.size(), alphaCells, image.dib);
}

void LoadArchivedBmp(Interpreter& in, ImageObject& image, const ArchiveEntry& entry) {
  image.dib.FreeDibSurface();
  if (entry.method == 0) {
    ReportError(in, "エラー", "BMPが圧縮されていません");
  }
  if (entry.method == 1) {
    std::vector<uint8_t> bytes;
    if (ReadEntry(entry, entry.storedLength, bytes)) DecodeSpbInto(bytes, image);
    return;
  }
  // A match token of 13 bits yields at most 17 bytes, so no stream makes more
  // than 11 bytes per stored byte: an unpacked length beyond that is a lie
  // that need not be allocated.
  uint64_t capacity = std::min<uint64_t>(entry.unpackedLength, uint64_t{11} * entry.storedLength) + 20;
  if (capacity > kMaxEntryBytes) return;
  File file = OpenAt(entry);
  if (!file) return;
  std::vector<uint8_t> bmp(capacity);
  size_t written = LzssDecodeStreamToMemory(file.get(), entry.storedLength, bmp.data(), bmp.size());
  LoadBmpMemory(image, bmp.data(), written);
}

void LoadArchivedJpeg(Interpreter& in, ImageObject& image, const ArchiveEntry& entry) {
  image.dib.FreeDibSurface();
  std::vector<uint8_t> bytes;
  PictureLoadSettings& settings = in.graphics.pictureLoad;
  if (!settings.jpegFromMemoryOff) {
    if (ReadEntry(entry, entry.unpackedLength, bytes) && bytes.size() == entry.unpackedLength &&
        DecodeSystemPicture(bytes.data(), bytes.size(), image.dib)) {
      return;
    }
    // From now on every archived JPEG takes the stored bytes of its entry.
    settings.jpegFromMemoryOff = 1;
  }
  if (!ReadEntry(entry, entry.storedLength, bytes) ||
      !DecodeSystemPicture(bytes.data(), bytes.size(), image.dib)) {
    ReportJpegFailure(in);
  }
}

}  // namespace qandor
