// Decoding picture files into image objects: from disk by extension, and
// BMP and JPEG entries straight out of the qna archives.
#pragma once

#include <string>

#include "archive/ResourceLookup.h"
#include "core/ImageObject.h"

namespace qandor {

struct Interpreter;

// The lower-cased text after the last dot of a path's last component; empty
// when there is none.
std::string PictureExtension(const std::string& path);

// Decodes the file at the file-system path `path` with the decoder its
// extension names (jpg/jpeg, spb, bmp, png, then the `spi` registrations).
// Returns false when no decoder takes the extension; the object is then
// untouched. A file a decoder cannot read leaves the object without a
// picture (JPEG reports its own error, as the system loader did).
bool LoadPictureFile(Interpreter& in, ImageObject& image, const std::string& path);

// The decoders by format. Each releases the old picture first.
// LoadJpegFile is the system picture loader: JPEG, GIF, BMP or an icon, told
// apart by the file's first bytes; anything else is the error "JPEGが
// ロード出来ません。OLEが使えません".
void LoadJpegFile(Interpreter& in, ImageObject& image, const std::string& path);
void LoadSpbFile(ImageObject& image, const std::string& path);
void LoadPngFile(ImageObject& image, const std::string& path);

// Archived BMP entries: method 1 is SPB, 0 (stored) is the error "BMPが圧縮
// されていません", any other method is LZSS.
void LoadArchivedBmp(Interpreter& in, ImageObject& image, const ArchiveEntry& entry);
// Archived JPEG entries, decoded from memory by the system picture loader.
void LoadArchivedJpeg(Interpreter& in, ImageObject& image, const ArchiveEntry& entry);

}  // namespace qandor
