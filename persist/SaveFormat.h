// The byte format of a save file ("save%d.dat"): the record of the game state
// at a save point, and the tail added when it is written to a slot. One
// routine walks the fields both ways, so what is written is exactly what is
// read back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qandor {

// Every string field holds at most this many bytes of text (plus its NUL).
inline constexpr size_t kSaveStringCapacity = 256;
inline constexpr int kSaveFormatVersion = 1;
inline constexpr int kSavedSpriteCount = 256;
inline constexpr int kSavedVariableCount = 200;
inline constexpr int kSavedBarCount = 100;
inline constexpr int kSavedNumberCount = 100;
inline constexpr int kSavedCallStackLimit = 1000;

// The three primitives: a 32-bit little-endian number, a NUL-ended string
// and the array block. Writing appends to `out`; reading takes from `in` and
// never reads past its end: a missing number is 0, a missing string empty.
class Serialiser {
 public:
  static Serialiser Writer(std::string& out) { return Serialiser(&out, {}); }
  static Serialiser Reader(std::string_view in) { return Serialiser(nullptr, in); }

  bool Writing() const { return out_ != nullptr; }
  void U32(int32_t& value);
  // Written cut to the capacity at a character boundary; read up to the NUL,
  // keeping the first 255 bytes.
  void String(std::string& text);
  // `elements` of the arrays one after the other; when reading, `count`
  // elements are taken (the arrays declared now).
  void ArrayBlock(std::vector<int32_t>& elements, size_t count);

  // Reading: the bytes not yet read.
  size_t Remaining() const { return in_.size() - pos_; }
  bool AtEnd() const { return pos_ >= in_.size(); }
  // Reading: some field was missing or cut off by the end of the bytes.
  bool RanShort() const { return short_; }

 private:
  Serialiser(std::string* out, std::string_view in) : out_(out), in_(in) {}
  std::string* out_;
  std::string_view in_;
  size_t pos_ = 0;
  bool short_ = false;
};

struct SavedCursor {
  std::string tag;
  int32_t relative = 1;
  int32_t x = 0, y = 0;
};

struct SavedSprite {
  std::string tag;  // empty = no sprite
  int32_t x = 0, y = 0, visible = 0, cell = 0;
};

struct SavedBar {
  int32_t value = 0, x = -1, y = 0, width = 0, height = 0, maximum = 0, colour = 0;
};

struct SavedNumber {
  int32_t value = 0, x = -1, y = 0, charWidth = 0, charHeight = 0, colour = 0;
};

// Fields 1 to 77 of a save file, in file order.
struct SaveFields {
  int32_t version = kSaveFormatVersion;
  int32_t bold = 0, shadow = 0;
  int32_t pageLength = 0;
  int32_t rightClickMode = 0;
  int32_t textRed = 0, textGreen = 0, textBlue = 0;
  std::array<SavedCursor, 2> cursors;
  int32_t windowEffect = 0, windowEffectDuration = 0;
  std::string windowEffectMask;
  int32_t textX = 0, textY = 0, columns = 0, rows = 0;
  int32_t fontWidth = 0, fontHeight = 0, pitchX = 0, pitchY = 0;
  int32_t windowColour = 0;
  int32_t textSpeed = 0;
  int32_t windowLeft = 0, windowTop = 0, windowRight = 0, windowBottom = 0;
  std::string windowImageFile;
  std::string backgroundTag;
  std::array<std::string, 3> standingTags;
  std::array<int32_t, 3> standingX{}, standingY{}, standingCell{};
  std::array<SavedSprite, kSavedSpriteCount> sprites;
  std::array<int32_t, kSavedVariableCount> numbers{};
  std::array<std::string, kSavedVariableCount> strings;
  std::vector<int32_t> callStack;
  int32_t monocroOn = 0, monocroRed = 0, monocroGreen = 0, monocroBlue = 0;
  int32_t negaMode = 0;
  std::string midiName, waveName;
  int32_t cdTrack = -1;
  int32_t midiLoop = 0, waveLoop = 0, cdLoop = 0;
  int32_t mediaLoop = 0, mediaRestore = 0;
  std::string mediaName;
  int32_t eraseMode = 1, textMode = 1;
  // Present in the file only when `version` is 1.
  std::array<SavedBar, kSavedBarCount> bars;
  std::array<SavedNumber, kSavedNumberCount> numberDisplays;
  int32_t menuTextSpeed = 1;
  int32_t allSpritesHidden = 0;
  int32_t lookbackEnabled = 1;
  std::string buttonDefinition;
  std::vector<int32_t> arrays;  // every element of every `dim` array in order
  int32_t effectSpeed = 0;
  int32_t windowHidden = 0;
  std::string introName, loopName;
};

// The tail: the pending choice texts (the lines of `csel`) and the script position as a line
// index and the number of ':' bytes within that line.
struct SaveTail {
  std::vector<std::string> choices;
  int32_t line = 0;
  int32_t statement = 0;
};

// Walks fields 1 to 77. When reading, `arrayElements` is the number of array
// elements declared now (the file does not say). A call stack depth outside
// 0..1000 makes it return false (the stack is then read empty).
bool SerialiseFields(Serialiser& s, SaveFields& fields, size_t arrayElements);
void SerialiseTail(Serialiser& s, SaveTail& tail);

// A whole save file read back. `complete` is false when the file ended
// before the last field (the rest reads as zeros and empty strings).
struct DecodedSave {
  SaveFields fields;
  SaveTail tail;
  bool complete = false;        // every field was there
  bool fieldsComplete = false;  // fields 1 to 77 were there (the tail may be cut)
  bool callStackValid = true;   // the depth was within 0..1000
};
DecodedSave DecodeSave(std::string_view bytes, size_t arrayElements);

}  // namespace qandor
