#include "graphics/decoders/JpegDecoder.h"

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

#include "glyphs/MulTable.h"

namespace qandor {
namespace {

// Progressive pictures may hold any number of scans; a hostile file with
// thousands of them would take minutes. Real pictures have a dozen.
constexpr long kMaxScans = 500;
constexpr long kMaxDecoderMemory = 1L << 30;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool endedEarly = false;
};

void OnError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }

// Warnings are not printed; a stream that ends before the picture does is
// remembered and rejects the picture.
void OnMessage(j_common_ptr cinfo, int level) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (level < 0 && errors->base.msg_code == JWRN_JPEG_EOF) errors->endedEarly = true;
}

void OnProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->is_decompressor && d->input_scan_number > kMaxScans)
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void CmykRowToBgr(const JSAMPLE* cmyk, uint8_t* bgr, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    // Adobe files store the inks inverted: 255 means no ink.
    uint32_t c = inverted ? cmyk[0] : 255 - cmyk[0];
    uint32_t m = inverted ? cmyk[1] : 255 - cmyk[1];
    uint32_t y = inverted ? cmyk[2] : 255 - cmyk[2];
    uint32_t k = inverted ? cmyk[3] : 255 - cmyk[3];
    bgr[0] = mulTable[y][k];
    bgr[1] = mulTable[m][k];
    bgr[2] = mulTable[c][k];
  }
}

// Everything between setjmp and the end lives in libjpeg's own pools or in
// `out`, so a jump out of the library leaks nothing.
bool Decode(jpeg_decompress_struct& cinfo, ErrorManager& errors, const uint8_t* data, size_t size,
            DibSurface& out) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
  bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  if (!PictureSizeAllowed(cinfo.image_width, cinfo.image_height, 24)) return false;
  jpeg_start_decompress(&cinfo);
  int width = static_cast<int>(cinfo.output_width), height = static_cast<int>(cinfo.output_height);
  if (!out.CreateDib(width, height, 24)) return false;
  JSAMPARRAY cmykRow = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                         static_cast<JDIMENSION>(width) * 4, 1)
                            : nullptr;
  while (cinfo.output_scanline < cinfo.output_height) {
    int y = static_cast<int>(cinfo.output_scanline);
    if (cmyk) {
      jpeg_read_scanlines(&cinfo, cmykRow, 1);
      CmykRowToBgr(cmykRow[0], out.Row(y), width, cinfo.saw_Adobe_marker);
    } else {
      JSAMPROW rows[8];
      int count = 0;
      for (; count < 8 && y + count < height; ++count) rows[count] = out.Row(y + count);
      jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
    }
    if (errors.endedEarly) return false;
  }
  jpeg_finish_decompress(&cinfo);
  return !errors.endedEarly;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, DibSurface& out) {
  out.FreeDibSurface();
  if (!data || size < 4) return false;
  jpeg_decompress_struct cinfo{};
  ErrorManager errors;
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = OnMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnProgress;
  cinfo.progress = &progress;
  bool ok = Decode(cinfo, errors, data, size, out);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) out.FreeDibSurface();
  return ok;
}

}  // namespace qandor
