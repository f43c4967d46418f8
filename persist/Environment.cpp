/*
 * Turns the player's settings into a flat byte string and back, and carries them between that
 * string and the interpreter. Saving takes a snapshot of the interpreter's fields, encodes it and
 * hands the bytes to WriteStateFile. Loading decodes the bytes, stores some values directly and
 * posts the rest as menu commands, which a bounded message loop then dispatches. The bytes hold no
 * field names or version, so encoder and decoder must go through the same fields in the same
 * order.
 */
#include "persist/Environment.h"

#include <algorithm>

#include "core/Interpreter.h"
#include "core/MenuIds.h"
#include "events/MessagePump.h"
#include "persist/StateFiles.h"

namespace qandor {
namespace {

constexpr const char* kEnvironmentFile = "envdata";
// Bounds the loop in ReadEnvironment, so handlers that keep posting new messages cannot hold it up
// for ever.
constexpr int kPendingMessagesHandled = 100;

// The face name the font menu's default item stands for in the file.
const char* const kDefaultFontName = "ＭＳ ゴシック";

void PutNumber(std::string& out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  // Shifting makes the byte order the same on every host: 300 is written as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutString(std::string& out, const std::string& text) {
  // Without a NUL, find gives npos and min picks the size. Text after an embedded NUL is dropped,
  // as the reader would take it for the next fields.
  out.append(text.data(), std::min(text.size(), text.find('\0')));
  out += '\0';
}

struct Reader {
  std::string_view bytes;
  size_t pos = 0;
  int32_t Number() {
    if (pos + 4 > bytes.size()) {
      // Skipping the leftover bytes makes every later read come out as 0 or empty. pos never
      // passes the size, which substr in String needs.
      pos = bytes.size();
      return 0;
    }
    uint32_t v = 0;
    // Without the uint8_t cast, a byte from 0x80 up could sign-extend and set the higher bits too.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + i])) << (8 * i);
    pos += 4;
    return static_cast<int32_t>(v);
  }
  std::string String() {
    size_t end = bytes.find('\0', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string text(bytes.substr(pos, end - pos));
    pos = end < bytes.size() ? end + 1 : end;
    return text;
  }
};

void PostCommand(Interpreter& in, int id) {
  in.platform.PostMessage({WM_COMMAND, static_cast<uint32_t>(id), 0});
}

}  // namespace

std::string EncodeEnvironment(const EnvironmentRecord& r) {
  std::string out;
  PutNumber(out, r.fullScreen);
  PutNumber(out, r.waveOn);
  PutNumber(out, r.textSpeedChoice);
  PutNumber(out, r.clickPage);
  PutString(out, r.fontName);
  PutNumber(out, r.cdOn);
  PutString(out, r.cdDrive);
  PutNumber(out, r.voiceAttenuation);
  PutNumber(out, r.effectAttenuation);
  PutNumber(out, r.bgmAttenuation);
  PutNumber(out, r.kidokuMode);
  return out;
}

// Every field is overwritten, so the record's defaults do not survive short input: a missing
// waveOn becomes 0, not 1.
EnvironmentRecord DecodeEnvironment(std::string_view bytes) {
  Reader in{bytes};
  EnvironmentRecord r;
  r.fullScreen = in.Number();
  r.waveOn = in.Number();
  r.textSpeedChoice = in.Number();
  r.clickPage = in.Number();
  r.fontName = in.String();
  r.cdOn = in.Number();
  r.cdDrive = in.String();
  r.voiceAttenuation = in.Number();
  r.effectAttenuation = in.Number();
  r.bgmAttenuation = in.Number();
  r.kidokuMode = in.Number();
  return r;
}

EnvironmentRecord CurrentEnvironment(const Interpreter& in) {
  EnvironmentRecord r;
  r.fullScreen = in.shell.fullScreen;
  r.waveOn = in.sound.soundOn;
  r.textSpeedChoice = in.text.menuTextSpeedChoice;
  r.clickPage = in.text.pageAtATime;
  // The default item is saved under a fixed name, whatever face is configured, so that
  // ReadEnvironment can recognise it by comparison.
  r.fontName = in.shell.checkedFontItem == kMenuDefaultFont ? kDefaultFontName : in.text.defaultFontFace;
  r.cdOn = in.sound.cdEnabled;
  r.cdDrive = in.sound.cdDrive;
  r.voiceAttenuation = in.sound.voiceAttenuation;
  r.effectAttenuation = in.sound.effectAttenuation;
  r.bgmAttenuation = in.sound.bgmAttenuation;
  r.kidokuMode = in.text.kidokuMode;
  return r;
}

void ReadEnvironment(Interpreter& in) {
  std::string bytes;
  if (!ReadStateFile(in, kEnvironmentFile, bytes)) return;
  EnvironmentRecord r = DecodeEnvironment(bytes);

  // Out-of-range attenuations of a damaged file would reach the mixer.
  in.sound.voiceAttenuation = std::clamp(r.voiceAttenuation, 0, 100);
  in.sound.effectAttenuation = std::clamp(r.effectAttenuation, 0, 100);
  in.sound.bgmAttenuation = std::clamp(r.bgmAttenuation, 0, 100);
  in.text.kidokuMode = r.kidokuMode;
  // An empty name leaves the current drive as it is.
  if (!r.cdDrive.empty()) in.sound.cdDrive = r.cdDrive;

  if (r.fullScreen == 1) PostCommand(in, kMenuFullScreen);
  if (r.waveOn == 0) PostCommand(in, kMenuWaveOff);
  if (r.cdOn == 0) PostCommand(in, kMenuCdOff);
  if (r.kidokuMode == 0) PostCommand(in, kMenuKidokuOff);
  if (r.clickPage == 1) PostCommand(in, kMenuClickPage);
  // Relies on the three speed items having consecutive ids: choice 2 posts kMenuTextSlow + 2.
  // Other values post nothing.
  if (r.textSpeedChoice >= 0 && r.textSpeedChoice <= 2) PostCommand(in, kMenuTextSlow + r.textSpeedChoice);
  // A face of the installed-font list is chosen by the font menu, once it
  // exists; the default item stands for the configured face.
  if (r.fontName == kDefaultFontName) PostCommand(in, kMenuDefaultFont);

  Message message;
  // The count is tested first, so after 100 messages no further one is taken from the queue.
  for (int i = 0; i < kPendingMessagesHandled && in.platform.PeekMessage(message, true); ++i)
    DispatchWindowMessage(in, message);
}

void WriteEnvironment(Interpreter& in) {
  WriteStateFile(in, kEnvironmentFile, EncodeEnvironment(CurrentEnvironment(in)));
}

}  // namespace qandor
