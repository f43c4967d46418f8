// A small text rasteriser for the backend's own dialogs: one Japanese-capable
// face found through fontconfig, drawn with FreeType into 32-bit pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qandor {

// The file of the Japanese fixed-pitch default face (IPAGothic, or any face
// fontconfig offers for Japanese); empty when there is none.
std::string JapaneseDialogFacePath();

class DialogFont {
 public:
  // Opens the Japanese fixed-pitch default face (or any face fontconfig
  // offers for Japanese) at the given pixel size. Check IsOpen().
  explicit DialogFont(int pixelSize);
  ~DialogFont();
  DialogFont(const DialogFont&) = delete;
  DialogFont& operator=(const DialogFont&) = delete;

  bool IsOpen() const { return face_ != nullptr; }
  int LineHeight() const { return pixelSize_ + pixelSize_ / 4; }
  int MeasureWidth(const std::string& utf8);
  // Draws UTF-8 text with its top-left corner at (x, y) into 0xAARRGGBB
  // pixels of width x height (rows of `pitch` pixels), clipped; returns the
  // x after the last character.
  int Draw(uint32_t* pixels, int width, int height, int pitch, int x, int y, const std::string& utf8,
           uint32_t rgb);

 private:
  int pixelSize_;
  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
};

// Decodes the next code point of UTF-8 text at `i` and advances `i`; bad
// bytes give U+FFFD.
uint32_t NextCodePoint(const std::string& utf8, size_t& i);
// Removes the last UTF-8 character.
void PopLastCodePoint(std::string& utf8);

}  // namespace qandor
