// Picture decoding: JPEG (libjpeg-turbo) and BMP at the two common screen
// sizes, from memory.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/DibSurface.h"
#include "graphics/SpbCodec.h"
#include "graphics/decoders/BmpDecoder.h"
#include "graphics/decoders/JpegDecoder.h"

namespace qandor {
namespace {

// A picture with gradients and some noise, so the JPEG is as busy as a
// photographic background.
std::vector<uint8_t> SceneRgb(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The seed is fixed, so each run builds the same picture and timings stay comparable. The
      // unsigned product wraps by definition, and the noise comes from bits 16 to 20, giving 0 to
      // 31.
      seed = seed * 1103515245 + 12345;
      int noise = (seed >> 16) & 31;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      // The mask wraps instead of clamping: at x = 639 of 640 the gradient is 254, and noise 31
      // makes 285, stored as 29. Bright areas therefore get hard dark specks.
      p[0] = static_cast<uint8_t>((x * 255 / width + noise) & 0xFF);
      p[1] = static_cast<uint8_t>((y * 255 / height + noise) & 0xFF);
      p[2] = static_cast<uint8_t>(((x ^ y) + noise) & 0xFF);
    }
  }
  return rgb;
}

std::vector<uint8_t> EncodeJpeg(int width, int height) {
  std::vector<uint8_t> rgb = SceneRgb(width, height);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // The error manager goes in before jpeg_create_compress, which may already report errors through
  // it.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  // A null buffer and zero size make jpeg_mem_dest allocate the output itself and grow it as
  // needed; the caller then owns it.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
  // jpeg_set_quality follows.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = &rgb[static_cast<size_t>(cinfo.next_scanline) * width * 3];
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The buffer pointer and size are final only after jpeg_finish_compress. Destroying the
  // compressor does not release the buffer, hence the separate free.
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

void BM_DecodeJpeg(benchmark::State& state) {
  int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  std::vector<uint8_t> jpeg = EncodeJpeg(width, height);
  DibSurface surface;
  for (auto _ : state) {
    bool ok = DecodeJpeg(jpeg.data(), jpeg.size(), surface);
    benchmark::DoNotOptimize(ok);
  }
  // Counts decoded pixel bytes, 921600 per pass at 640 x 480, not the compressed input.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(width) * height * 3);
  state.counters["jpeg_bytes"] = static_cast<double>(jpeg.size());
}
BENCHMARK(BM_DecodeJpeg)->Args({640, 480})->Args({800, 600})->Unit(benchmark::kMillisecond);

void BM_DecodeBmp24(benchmark::State& state) {
  int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  DibSurface picture;
  picture.CreateDib(width, height, 24);
  std::string file = EncodeBmp(picture);
  DibSurface surface;
  for (auto _ : state) {
    bool ok = DecodeBmp(reinterpret_cast<const uint8_t*>(file.data()), file.size(), surface);
    benchmark::DoNotOptimize(ok);
  }
  // Here the rate is based on the encoded file's size, headers included.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_DecodeBmp24)->Args({640, 480})->Args({800, 600})->Unit(benchmark::kMillisecond);

// SPB of the same busy picture, and of a flat one (long runs of equal
// values, as in drawn backgrounds).
void BM_DecodeSpb(benchmark::State& state) {
  int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  bool flat = state.range(2) != 0;
  std::vector<uint8_t> rgb = SceneRgb(width, height);
  Picture24 picture;
  picture.width = width;
  picture.height = height;
  // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and gets 16, while 640 and 800
  // need no padding.
  picture.stride = (width * 3 + 3) & ~3;
  picture.bits.assign(static_cast<size_t>(picture.stride) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Rows are stored bottom-up, so y = 0 lands in the last one, and red and blue swap places.
      uint8_t* d = &picture.bits[static_cast<size_t>(height - 1 - y) * picture.stride + 3 * x];
      const uint8_t* s = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      // The flat picture changes only every 60 rows: blue is 0, then 20, up to 140 at row 479.
      d[0] = flat ? static_cast<uint8_t>(y / 60 * 20) : s[2];
      d[1] = flat ? 0x80 : s[1];
      d[2] = flat ? 0x40 : s[0];
    }
  }
  std::vector<uint8_t> spb = EncodeSpb(picture);
  Picture24 out;
  for (auto _ : state) {
    bool ok = DecodeSpb(spb.data(), spb.size(), out);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(width) * height * 3);
  state.counters["spb_bytes"] = static_cast<double>(spb.size());
}
// The third argument picks the noisy picture (0) or the flat one (1).
BENCHMARK(BM_DecodeSpb)
    ->Args({640, 480, 0})
    ->Args({800, 600, 0})
    ->Args({640, 480, 1})
    ->Args({800, 600, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qandor
