// Small picture files made in memory for the decoder tests (BMP, GIF, JPEG, PNG).
#include "PictureFixtures.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>

namespace qandor::testing {

namespace {

// Output callback for giflib. It appends to the Bytes behind UserData, which must outlive the GIF
// handle, and returns the full length because giflib takes a smaller count as a write error.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<Bytes*>(gif->UserData)->insert(static_cast<Bytes*>(gif->UserData)->end(), data, data + length);
  return length;
}

void PutGifPicture(GifFileType* gif, const GifSpec& s, ColorMapObject* local,
                   const std::vector<uint8_t>& indices) {
  // A negative index means no transparency, and then no control block is written. Otherwise 0x01
  // marks the index in the last byte as valid and the delay stays 0. The block must precede the
  // picture it applies to.
  if (s.transparent >= 0) {
    const GifByteType control[4] = {0x01, 0, 0, static_cast<GifByteType>(s.transparent)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
  }
  EGifPutImageDesc(gif, s.left, s.top, s.width, s.height, s.interlaced, local);
  // Rows go in the order of the file: the four passes when interlaced.
  std::vector<int> rows;
  if (s.interlaced) {
    // For a height of 8 the passes give rows 0, then 4, then 2 and 6, then 1, 3, 5 and 7.
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = start[pass]; y < s.height; y += step[pass]) rows.push_back(y);
    }
  } else {
    for (int y = 0; y < s.height; ++y) rows.push_back(y);
  }
  for (int y : rows) {
    // indices is in picture order and needs width * height entries. The row is copied because
    // EGifPutLine wants a pointer it may write through.
    std::vector<GifPixelType> line(indices.begin() + y * s.width, indices.begin() + (y + 1) * s.width);
    EGifPutLine(gif, line.data(), s.width);
  }
}

}  // namespace

Bytes MakeGif(const GifSpec& s) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
  // GIF colour tables have a power of two entries, and GifMakeMapObject returns null for other
  // sizes. Five colours give a table of 8.
  int size = 2;
  while (size < static_cast<int>(s.palette.size())) size *= 2;
  ColorMapObject* colours = GifMakeMapObject(size, nullptr);
  for (size_t i = 0; i < s.palette.size(); ++i) {
    colours->Colors[i] = {static_cast<GifByteType>(s.palette[i] >> 16),
                          static_cast<GifByteType>(s.palette[i] >> 8),
                          static_cast<GifByteType>(s.palette[i])};
  }
  // Asks for GIF89a, which control blocks need. It has to come before the screen description,
  // since that call writes the version.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, s.screenWidth, s.screenHeight, 8, 0, s.localPalette ? nullptr : colours);
  std::vector<uint8_t> indices = s.indices;
  // Without indices the whole picture takes colour 1; a second picture is filled with colour 2, so
  // the two can be told apart.
  if (indices.empty()) indices.assign(static_cast<size_t>(s.width * s.height), 1);
  PutGifPicture(gif, s, s.localPalette ? colours : nullptr, indices);
  if (s.secondPicture) {
    PutGifPicture(gif, s, s.localPalette ? colours : nullptr, std::vector<uint8_t>(indices.size(), 2));
  }
  // Closing writes the end of the file and frees the handle, so out is complete only after this.
  // The colour map is freed separately because giflib works on its own copies.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(colours);
  return out;
}

Bytes MakeJpeg(int width, int height, const PixelFunction& pixel, bool grey, int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // The standard handler ends the process on a fatal error, so the calls below need no checks.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Because buffer starts as null, the library allocates it and the caller has to free it.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = grey ? 1 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // Reads in_color_space, so that must be set before; it also resets quality and sampling, so
  // those must follow.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // No chroma subsampling, so flat colour areas come back nearly exact.
  for (int i = 0; i < cinfo.num_components; ++i) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  // Three bytes per pixel serve both cases; a grey row uses just the first width bytes.
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      uint32_t c = pixel(x, y);
      if (grey) {
        row[x] = c & 0xFF;
      } else {
        row[3 * x] = (c >> 16) & 0xFF, row[3 * x + 1] = (c >> 8) & 0xFF, row[3 * x + 2] = c & 0xFF;
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // buffer and size are final only after jpeg_finish_compress, and the copy must be made before
  // the free.
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  free(buffer);
  return out;
}

Bytes MakePng(int width, int height, const RgbaFunction& pixel, bool withAlpha) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  int channels = withAlpha ? 4 : 3;
  std::vector<uint8_t> raw(static_cast<size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t c = pixel(x, y);
      // Rows are packed without padding: with width 6 and 4 channels, pixel (2,1) starts at (6 +
      // 2) * 4 = 32.
      uint8_t* p = &raw[(static_cast<size_t>(y) * width + x) * channels];
      p[0] = (c >> 16) & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = c & 0xFF;
      if (withAlpha) p[3] = c >> 24;
    }
  }
  png_alloc_size_t size = 0;
  // With a null buffer the call only works out the size; the second call writes the file. The row
  // stride of 0 stands for tightly packed rows.
  png_image_write_to_memory(&image, nullptr, &size, 0, raw.data(), 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, raw.data(), 0, nullptr);
  out.resize(size);
  return out;
}

}  // namespace qandor::testing
