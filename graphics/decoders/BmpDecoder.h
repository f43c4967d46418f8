// BMP files: decoding into a surface and writing a surface as a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/DibSurface.h"
#include "core/ImageObject.h"

namespace qandor {

// Decodes a whole BMP file image. Pictures of 1, 4 and 8 bits (also RLE4 and
// RLE8) become 8-bit pictures with a 256-entry palette; 16, 24 and 32 bits
// (also bit fields) become 24-bit pictures. Rows of top-down files are
// turned bottom-up. False, and `out` without a picture, for anything that
// is not a complete, consistent BMP: a short file, a size that is too large,
// a palette longer than the depth allows, a run-length stream that stops
// early.
bool DecodeBmp(const uint8_t* data, size_t size, DibSurface& out);

// The surface as a BMP file: the 14-byte file header, the 40-byte info
// header, for 8 bits the palette (biClrUsed entries, 256 when it is 0), then
// stride * height bytes of pixels. Empty for a surface without pixels or of
// another depth than 8 or 24.
std::string EncodeBmp(const DibSurface& surface);
// Writes EncodeBmp's bytes to `path` (replacing any file there).
bool SaveBmpFile(const DibSurface& surface, const std::string& path);

// LoadBmpFile returns false only when the file does not exist; a file
// that exists but is not a readable BMP leaves the object without a
// picture, which the tag loader reports.
bool LoadBmpFile(ImageObject& image, const std::string& path);
void LoadBmpMemory(ImageObject& image, const uint8_t* data, size_t size);

}  // namespace qandor
