/*
 * Turns a save record into bytes and back. A Serialiser either appends to a string or reads from a
 * view, and the same field walk runs in both modes, so the order of its calls is the file format.
 * Reading does not stop at damage: missing fields get defaults and a flag remembers that the bytes
 * ran out. DecodeSave runs the fields and then the tail over one reader and reports how far the
 * data reached.
 */
#include "persist/SaveFormat.h"

#include <algorithm>

#include "platform/Bytes.h"
#include "platform/Encoding.h"

namespace qandor {
namespace {

// The longest prefix of at most `limit` bytes that does not split a
// Shift-JIS pair.
size_t CutAtCharacter(std::string_view text, size_t limit) {
  size_t end = 0;
  while (end < text.size()) {
    // A lead byte with nothing after it counts as one byte. With a limit of 255, 254 single bytes
    // followed by a pair stop at 254, since the pair would end at 256.
    size_t step = IsSjisLeadByte(static_cast<uint8_t>(text[end])) && end + 1 < text.size() ? 2 : 1;
    if (end + step > limit) break;
    end += step;
  }
  return end;
}

}  // namespace

void Serialiser::U32(int32_t& value) {
  if (out_) {
    AppendLe32(*out_, static_cast<uint32_t>(value));
    return;
  }
  if (Remaining() < 4) {
    // Moving to the end makes the later fields read as missing too, so none of them is pieced
    // together from the leftover bytes of this one.
    pos_ = in_.size();
    short_ = true;
    value = 0;
    return;
  }
  value = static_cast<int32_t>(ReadLe32(reinterpret_cast<const uint8_t*>(in_.data()) + pos_));
  pos_ += 4;
}

void Serialiser::String(std::string& text) {
  if (out_) {
    std::string_view view(text);
    view = view.substr(0, std::min(view.size(), view.find('\0')));
    out_->append(view.data(), CutAtCharacter(view, kSaveStringCapacity - 1));
    out_->push_back('\0');
    return;
  }
  size_t end = in_.find('\0', pos_);
  if (end == std::string_view::npos) {
    end = in_.size();
    short_ = true;
  }
  std::string_view found = in_.substr(pos_, end - pos_);
  text.assign(found.substr(0, kSaveStringCapacity - 1));
  // The position passes the whole stored text, not just the part kept: of a 300-byte string 255
  // bytes stay, and the next field still starts after its NUL.
  pos_ = end < in_.size() ? end + 1 : end;
}

void Serialiser::ArrayBlock(std::vector<int32_t>& elements, size_t count) {
  if (out_) {
    for (int32_t& v : elements) U32(v);
    return;
  }
  elements.assign(count, 0);
  // With 10 bytes left and a count of 5, two elements are read, three stay 0 and the last two
  // bytes are dropped.
  const size_t present = std::min(count, Remaining() / 4);
  for (size_t i = 0; i < present; ++i) U32(elements[i]);
  if (present < count) {
    pos_ = in_.size();
    short_ = true;
  }
}

bool SerialiseFields(Serialiser& s, SaveFields& f, size_t arrayElements) {
  s.U32(f.version);
  s.U32(f.bold);
  s.U32(f.shadow);
  s.U32(f.pageLength);
  s.U32(f.rightClickMode);
  s.U32(f.textRed);
  s.U32(f.textGreen);
  s.U32(f.textBlue);
  s.String(f.cursors[0].tag);
  s.String(f.cursors[1].tag);
  s.U32(f.windowEffect);
  s.U32(f.windowEffectDuration);
  s.String(f.windowEffectMask);
  for (int32_t* v :
       {&f.textX, &f.textY, &f.columns, &f.rows, &f.fontWidth, &f.fontHeight, &f.pitchX, &f.pitchY,
        &f.windowColour, &f.textSpeed, &f.windowLeft, &f.windowTop, &f.windowRight, &f.windowBottom})
    s.U32(*v);
  s.String(f.windowImageFile);
  s.U32(f.cursors[0].relative);
  s.U32(f.cursors[1].relative);
  s.U32(f.cursors[0].x);
  s.U32(f.cursors[1].x);
  s.U32(f.cursors[0].y);
  s.U32(f.cursors[1].y);
  s.String(f.backgroundTag);
  for (std::string& tag : f.standingTags) s.String(tag);
  for (int32_t& x : f.standingX) s.U32(x);
  for (int32_t& y : f.standingY) s.U32(y);
  for (int32_t& cell : f.standingCell) s.U32(cell);
  for (SavedSprite& sprite : f.sprites) {
    s.String(sprite.tag);
    s.U32(sprite.x);
    s.U32(sprite.y);
    s.U32(sprite.visible);
    s.U32(sprite.cell);
  }
  for (int n = 0; n < kSavedVariableCount; ++n) {
    s.U32(f.numbers[n]);
    s.String(f.strings[n]);
  }

  bool stackValid = true;
  int32_t depth = static_cast<int32_t>(f.callStack.size());
  s.U32(depth);
  if (!s.Writing()) {
    // The check comes before the assign, so a damaged depth cannot ask for a huge or negative
    // size. Reading goes on right after the number, and only the returned false tells the caller
    // that the depth was bad.
    stackValid = depth >= 0 && depth <= kSavedCallStackLimit;
    f.callStack.assign(stackValid ? static_cast<size_t>(depth) : 0, 0);
  }
  for (int32_t& entry : f.callStack) s.U32(entry);

  s.U32(f.monocroOn);
  s.U32(f.monocroRed);
  s.U32(f.monocroGreen);
  s.U32(f.monocroBlue);
  s.U32(f.negaMode);
  s.String(f.midiName);
  s.String(f.waveName);
  s.U32(f.cdTrack);
  s.U32(f.midiLoop);
  s.U32(f.waveLoop);
  s.U32(f.cdLoop);
  s.U32(f.mediaLoop);
  s.U32(f.mediaRestore);
  s.String(f.mediaName);
  s.U32(f.eraseMode);
  s.U32(f.textMode);
  // The version is the first field, so it is already known here when reading. A file with another
  // version goes straight on to menuTextSpeed, and the bars and numbers keep their initial values.
  if (f.version == kSaveFormatVersion) {
    for (SavedBar& b : f.bars)
      for (int32_t* v : {&b.value, &b.x, &b.y, &b.width, &b.height, &b.maximum, &b.colour}) s.U32(*v);
    for (SavedNumber& n : f.numberDisplays)
      for (int32_t* v : {&n.value, &n.x, &n.y, &n.charWidth, &n.charHeight, &n.colour}) s.U32(*v);
  }
  s.U32(f.menuTextSpeed);
  s.U32(f.allSpritesHidden);
  s.U32(f.lookbackEnabled);
  s.String(f.buttonDefinition);
  s.ArrayBlock(f.arrays, arrayElements);
  s.U32(f.effectSpeed);
  s.U32(f.windowHidden);
  s.String(f.introName);
  s.String(f.loopName);
  return stackValid;
}

void SerialiseTail(Serialiser& s, SaveTail& tail) {
  int32_t count = static_cast<int32_t>(tail.choices.size());
  s.U32(count);
  if (!s.Writing()) {
    // Every text takes at least its NUL: a count beyond the bytes left is
    // damage, and the texts that are there are all there is.
    tail.choices.clear();
    for (int32_t i = 0; i < count && !s.AtEnd(); ++i) {
      std::string text;
      s.String(text);
      tail.choices.push_back(std::move(text));
    }
  } else {
    for (std::string& text : tail.choices) s.String(text);
  }
  s.U32(tail.line);
  s.U32(tail.statement);
}

DecodedSave DecodeSave(std::string_view bytes, size_t arrayElements) {
  DecodedSave save;
  Serialiser s = Serialiser::Reader(bytes);
  save.callStackValid = SerialiseFields(s, save.fields, arrayElements);
  // The short flag is never cleared, so it is sampled before the tail is read: a file that ends
  // right after loopName gives fieldsComplete true and complete false.
  save.fieldsComplete = !s.RanShort();
  SerialiseTail(s, save.tail);
  save.complete = !s.RanShort();
  return save;
}

}  // namespace qandor
