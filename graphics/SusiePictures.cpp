/*
 * Finds the plug-in registered for a picture's extension, lets it decode the file and turns the
 * two blocks it returns into a surface. LoadWithSusie picks the registration and calls LoadSusie,
 * which runs the plug-in and owns its blocks. DecodeSusieResult packs them into a BMP image in
 * memory and passes that to DecodeBmp. The surface is emptied before decoding starts, so a failure
 * on the way leaves it without a picture.
 */
#include "graphics/SusiePictures.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/Interpreter.h"
#include "graphics/decoders/BmpDecoder.h"
#include "modules/PluginModules.h"
#include "platform/Bytes.h"

namespace qandor {
namespace {

struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<void, FreeBlock>;

// The plug-in's header, palette and pixels laid out as a BMP file, so the
// one BMP decoder checks and converts them like any file.
std::vector<uint8_t> AsBmpFile(const uint8_t* info, const uint8_t* pixels) {
  BitmapInfoHeader h;
  std::memcpy(&h.biWidth, info + 4, 4);
  std::memcpy(&h.biHeight, info + 8, 4);
  std::memcpy(&h.biBitCount, info + 14, 2);
  std::memcpy(&h.biCompression, info + 16, 4);
  std::memcpy(&h.biSizeImage, info + 20, 4);
  std::memcpy(&h.biClrUsed, info + 32, 4);
  int depth = h.biBitCount;
  // Only depths a picture can have; no palette is read for any other.
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return {};
  int paletteSize = PaletteSizeForDepth(depth);
  uint32_t entries = h.biClrUsed != 0 ? h.biClrUsed : static_cast<uint32_t>(paletteSize);
  if (entries > static_cast<uint32_t>(paletteSize)) entries = paletteSize;
  // Widened before it is negated, because the lowest 32-bit height has no positive 32-bit
  // counterpart.
  int64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
  if (h.biWidth <= 0 || !PictureSizeAllowed(h.biWidth, rows, depth)) return {};
  // Uncompressed pixels are measured from width, depth and rows, so biSizeImage may be 0 there;
  // other formats depend on it.
  uint64_t imageSize = h.biCompression == 0 ? DibStride(h.biWidth, depth) * rows : h.biSizeImage;
  if (imageSize > kMaxPictureBytes) return {};
  // With 256 entries the pixels start at 14 + 40 + 1024 = 1078.
  size_t offBits = 14 + 40 + 4 * entries;
  std::vector<uint8_t> file(offBits + imageSize);
  WriteLe16(&file[0], 0x4D42);
  WriteLe32(&file[2], static_cast<uint32_t>(file.size()));
  WriteLe32(&file[10], static_cast<uint32_t>(offBits));
  std::memcpy(file.data() + 14, info, 40);
  // The palette was placed right behind 40 header bytes, so biSize must say 40 whatever the
  // plug-in wrote.
  WriteLe32(&file[14], 40);
  WriteLe32(&file[14 + 32], entries);
  std::memcpy(file.data() + 54, info + 40, 4 * entries);
  std::memcpy(file.data() + offBits, pixels, imageSize);
  return file;
}

}  // namespace

bool LoadWithSusie(Interpreter& in, ImageObject& image, const std::string& path,
                   const std::string& extension) {
  for (const std::string& registration : in.graphics.pictureLoad.susieRegistrations) {
    size_t bar = registration.find('|');
    if (bar == std::string::npos || registration.compare(bar + 1, std::string::npos, extension) != 0) {
      continue;
    }
    LoadSusie(in, image.dib, path, registration.substr(0, bar));
    // True means that a registration matched, not that the picture was decoded.
    return true;
  }
  return false;
}

void LoadSusie(Interpreter& in, DibSurface& out, const std::string& path, const std::string& plugin) {
  out.FreeDibSurface();
  auto getPicture = reinterpret_cast<SusieGetPicture>(
      FindPluginFunction(LoadPluginModule(in.archive, plugin), "GetPicture"));
  if (!getPicture) return;
  void* infoHandle = nullptr;
  void* bitsHandle = nullptr;
  int result = getPicture(path.c_str(), 0, 0, &infoHandle, &bitsHandle, nullptr, 0);
  // Owned before the result is tested, so a block handed out by a failing call is freed too.
  Block info(infoHandle), bits(bitsHandle);
  if (result != 0 || !info || !bits) return;
  DecodeSusieResult(static_cast<const uint8_t*>(info.get()), static_cast<const uint8_t*>(bits.get()), out);
}

bool DecodeSusieResult(const uint8_t* bitmapInfo, const uint8_t* bits, DibSurface& out) {
  out.FreeDibSurface();
  std::vector<uint8_t> file = AsBmpFile(bitmapInfo, bits);
  return !file.empty() && DecodeBmp(file.data(), file.size(), out);
}

}  // namespace qandor
