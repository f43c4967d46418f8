// Pictures decoded by Susie picture plug-ins, registered with `spi` as
// "plug-in file|extension".
//
// A Linux plug-in is the shared object beside the named DLL (x.dll -> x.so,
// loaded through the plug-in module cache) and exports, with C linkage and
// the platform's C calling convention:
//   int GetPicture(const char* file, long offset, unsigned int flag,
//                  void** bitmapInfo, void** bits, void* progress, long data);
// called with the picture's path, offset 0, flag 0 (a file on disk), a null
// progress callback and 0. On success (0) it hands out two blocks allocated
// with malloc: a BITMAPINFOHEADER (40 bytes) followed by the palette, and
// the pixel rows in DIB layout. The interpreter frees both with free().
#pragma once

#include <string>

#include "core/ImageObject.h"

namespace qandor {

struct Interpreter;

using SusieGetPicture = int (*)(const char* file, long offset, unsigned int flag, void** bitmapInfo,
                                void** bits, void* progress, long data);

// Decodes with the first registration whose extension equals `extension`.
// False when none does (the object is untouched).
bool LoadWithSusie(Interpreter& in, ImageObject& image, const std::string& path,
                   const std::string& extension);

// Decodes `path` with the plug-in `plugin`. A missing plug-in or entry
// point, a full module cache or a failed GetPicture leave `out` without a
// picture; so does a header the plug-in fills inconsistently.
void LoadSusie(Interpreter& in, DibSurface& out, const std::string& path, const std::string& plugin);

// What GetPicture handed out (header and palette, pixel rows) as a surface,
// through the BMP decoder's checks: a palette longer than the depth allows
// is cut, top-down rows are turned. False for a header that makes no sense.
bool DecodeSusieResult(const uint8_t* bitmapInfo, const uint8_t* bits, DibSurface& out);

}  // namespace qandor
