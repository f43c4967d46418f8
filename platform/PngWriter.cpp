#include "platform/PngWriter.h"

#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

namespace qandor {
namespace {

bool ViewIsValid(const PixelView& p) {
  return p.bits != nullptr && p.width > 0 && p.height > 0 && p.stride >= p.width * 3;
}

// libpng reports errors by longjmp; this function keeps no C++ objects with
// destructors alive across the setjmp.
bool WriteRows(std::FILE* file, const PixelView& picture, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const PixelView& picture) {
  if (!ViewIsValid(picture)) return false;
  // Bottom-up storage: the first row of the image is the last row in memory.
  std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y)
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(
        picture.bits + static_cast<size_t>(picture.height - 1 - y) * static_cast<size_t>(picture.stride));
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = WriteRows(file, picture, rows.data());
  ok = std::fclose(file) == 0 && ok;
  // Remove a half-written file, but never a device or pipe given as output.
  struct stat st;
  if (!ok && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
  return ok;
}

}  // namespace qandor
