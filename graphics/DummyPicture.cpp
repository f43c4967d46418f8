/*
 * Paints a file's own name in black on a white picture and saves it under that name as a BMP.
 */
#include "graphics/DummyPicture.h"

#include "core/ImageObject.h"
#include "core/Interpreter.h"
#include "glyphs/GlyphBlend.h"
#include "glyphs/GlyphCache.h"
#include "graphics/decoders/BmpDecoder.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"

namespace qandor {
namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kTextTop = 180;
constexpr int kCharHeight = 100, kCharWidth = 50;

}  // namespace

bool WriteDummyPicture(Interpreter& in, const std::string& sjisName) {
  ImageObject picture;
  // Without a surface the function returns false and shows no message; the player is told only
  // when saving fails.
  if (!picture.CreateSurface(kWidth, kHeight, 24)) return false;
  picture.FillImage(0, 0, kWidth, kHeight, 0xFFFFFF);
  FontSpec font;
  font.face = "ＭＳ ゴシック";
  // The glyph cache takes the font at three times the size it reduces to.
  font.height = 3 * kCharHeight;
  font.width = 3 * kCharWidth;
  font.bold = true;
  // This view writes straight into the picture's own pixels, so the text is there when the picture
  // is saved.
  BgrSurface target{picture.dib.bits(), picture.dib.stride, kWidth, kHeight};
  // The whole name goes into one cell as wide as the picture; twelve half-width characters take
  // 600 of its 640 pixels.
  const PreparedCell& text = in.text.glyphCache.Text(font, sjisName, kWidth, kCharHeight);
  BlendPreparedGlyph(text, Rgb{0, 0, 0}, false, target, nullptr, 0, kTextTop);
  const std::string path = ResolvePath(sjisName);
  if (SaveBmpFile(picture.dib, path)) return true;
  in.platform.NotifyPlayer(SjisToUtf8(sjisName) + SjisToUtf8("を書き込めませんでした。"),
                           SjisToUtf8("書き込みエラー"));
  return false;
}

}  // namespace qandor
