/*
 * Tries the tag as written first; in JPEG mode a missing picture comes back empty and unreported,
 * which is the cue for the one retry.
 */
#include "graphics/EffectMask.h"

#include "core/ImageObject.h"
#include "core/Interpreter.h"
#include "graphics/ImageTag.h"
#include "script/ErrorReport.h"

namespace qandor {

void LoadEffectMask(Interpreter& in, const std::string& tag, ImageObject& mask) {
  LoadImageTagOnce(in, mask, tag);
  if (!in.graphics.pictureLoad.jpegMode || mask.HoldsPicture()) return;
  const std::string changed = JpegModeName(tag);
  LoadImageTagOnce(in, mask, changed);
  if (!mask.HoldsPicture()) ReportError(in, "ロードエラー(JPEGMODE)", changed);
}

}  // namespace qandor
