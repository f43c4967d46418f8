// Image tags: how scripts name pictures, and the loader every picture
// command goes through.
//
//   file                        the whole tag is the file name
//   *text                       no file: a 1 x 1 picture that draws nothing
//   :<mode><options>;file       mode letter c a l r #rrggbb !n m<maskfile>,
//                               options "/cells,delay,loop", delay either ms
//                               or "<d1,d2,..>" (one per cell)
//   :s[/w,h,s;]#rrggbb..text    a string image, one cell per colour
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qandor {

struct Interpreter;
class ImageObject;

inline constexpr int kMaxStringImageColours = 11;
inline constexpr int32_t kNoAutomaticCellChange = 0xffffff;

enum class ImageTagKind { File, Blank, String };
enum class ImageTagProblem { None, Malformed, StringWithoutColour };

// What a tag says, before anything is loaded.
struct ParsedImageTag {
  ImageTagKind kind = ImageTagKind::File;
  int transMode = 3;
  bool keyColourGiven = false;  // #rrggbb
  int keyRed = 0, keyGreen = 0, keyBlue = 0;
  bool keyIndexGiven = false;  // !n
  int keyIndex = 0;
  bool hasMask = false;  // m<maskfile>
  std::string maskFile;
  int cellCount = 1;
  int cellDelay = 0;
  std::vector<int32_t> cellDelays;  // set when the delay is a list
  int loopMode = 0;
  std::string fileName;
  // String images.
  bool sized = false;
  int charWidth = 0, charHeight = 0, charSpacing = 0;
  std::vector<uint32_t> colours;  // 0xRRGGBB, at most kMaxStringImageColours
  std::string text;               // as written ("$n" is resolved by the loader)
};

ImageTagProblem ParseImageTag(std::string_view tag, int defaultTransMode, ParsedImageTag& out);

// The name JPEG mode tries instead: from the last dot on, "b" becomes "j",
// then "m" becomes "p", then "p" becomes "g" (x.bmp -> x.jpg); upper-case
// extensions stay as they are.
std::string JpegModeName(std::string_view name);

// Loads a tag into the object, reporting load errors; with JPEG mode on, a
// picture that did not load is tried once more under JpegModeName.
// A load that would make the pictures of the screen model (with `image`)
// pass `GraphicsState::pictureBudget` leaves `image` empty and is the error
// "画像の合計が大きすぎます（最大%lluバイト）。".
void LoadImageTag(Interpreter& in, ImageObject& image, std::string_view tag);
// Bytes held by the screen model's pictures, `loaded` counted once.
uint64_t HeldPictureBytes(const Interpreter& in, const ImageObject& loaded);
// The same without the JPEG-mode retry (used for mask pictures).
void LoadImageTagOnce(Interpreter& in, ImageObject& image, std::string_view tag);

}  // namespace qandor
