/*
 * Copies the game state between the live interpreter and the flat SaveFields record. Capture reads
 * the window, screen, effect, sound, script and variable state without changing it; restore
 * assigns values back and hands the sound part to RestoreSoundFields. Neither touches a file, as
 * the byte layout belongs to SerialiseFields. Some values change form on the way, such as the
 * erase mode and the window's visibility, so the two directions must be edited together.
 */
#include "persist/SaveState.h"

#include <algorithm>

#include "core/Interpreter.h"
#include "script/Variables.h"

namespace qandor {
// Sums the elements of the arrays declared now, so arrays of 4 and 3 elements give 7. This is the
// length of the flat block that CaptureSaveFields builds.
size_t DeclaredArrayElements(const VariableState& vars) {
  size_t total = 0;
  for (const ArrayEntry& a : vars.arrays) total += a.data.size();
  return total;
}

void CaptureSaveFields(const Interpreter& in, SaveFields& f) {
  const TextWindow& w = in.text.window;
  const ScreenModel& screen = in.graphics.screen;
  const TextWindowLayer& layer = screen.textWindow;
  const EffectState& effects = in.graphics.effects;
  const SoundState& sound = in.sound;

  f.version = kSaveFormatVersion;
  f.bold = w.bold;
  f.shadow = layer.shadow;
  f.pageLength = static_cast<int32_t>(in.text.lookback.pageStored ? 0 : in.text.lookback.pageBuffer.size());
  f.rightClickMode = in.persist.rightClickEnabled;
  f.textRed = w.textColour.red;
  f.textGreen = w.textColour.green;
  f.textBlue = w.textColour.blue;
  for (int i = 0; i < 2; ++i) {
    const ClickCursor& c = in.text.click.cursors[i];
    // The braces fill SavedCursor by position: tag, relative, x, y. The sprites, bars and numbers
    // below work the same way, so reordering the members in SaveFormat.h would mix up values here.
    f.cursors[i] = {c.cursorFile, c.cursorRelative, c.cursorOffsetX, c.cursorOffsetY};
  }
  f.windowEffect = effects.windowEffectBase;
  f.windowEffectDuration = effects.windowEffectDuration;
  f.windowEffectMask = effects.windowEffectMask;
  f.textX = w.textX;
  f.textY = w.textY;
  f.columns = w.columns;
  f.rows = w.rows;
  f.fontWidth = w.fontWidth;
  f.fontHeight = w.fontHeight;
  f.pitchX = w.pitchX;
  f.pitchY = w.pitchY;
  f.windowColour = layer.windowColour;
  f.textSpeed = w.textSpeed;
  f.windowLeft = layer.windowLeft;
  f.windowTop = layer.windowTop;
  f.windowRight = layer.windowRight;
  f.windowBottom = layer.windowBottom;
  f.windowImageFile = w.windowImageFile;
  f.backgroundTag = screen.backgroundTag;
  for (int i = 0; i < 3; ++i) {
    const StandingPicture& p = screen.standing[i];
    f.standingTags[i] = p.tag;
    f.standingX[i] = p.x;
    f.standingY[i] = p.y;
    f.standingCell[i] = p.image.cell;
  }
  for (int i = 0; i < kSavedSpriteCount; ++i) {
    const Sprite& s = screen.sprites[i];
    f.sprites[i] = {s.spriteTag, s.spriteX, s.spriteY, s.spriteVisible, s.spriteImage.cell};
  }
  for (int n = 0; n < kSavedVariableCount; ++n) {
    f.numbers[n] = in.vars.numbers[n];
    f.strings[n] = in.vars.strings[n];
  }
  // The clamp keeps the copied range within kCallStackSize entries whatever the depth counter
  // holds, and only the entries in use are saved.
  const int depth = std::clamp(in.script.callDepth, 0, kCallStackSize);
  f.callStack.assign(in.script.callStack.begin(), in.script.callStack.begin() + depth);
  f.monocroOn = screen.monocroOn;
  f.monocroRed = screen.monocroRed;
  f.monocroGreen = screen.monocroGreen;
  f.monocroBlue = screen.monocroBlue;
  f.negaMode = screen.negaMode;
  f.midiName = sound.currentMidiName;
  f.waveName = sound.currentWaveName;
  f.cdTrack = sound.currentCdTrack;
  f.midiLoop = sound.midiLoop;
  f.waveLoop = sound.waveLoopSaved;
  f.cdLoop = sound.cdLoop;
  f.mediaLoop = sound.mediaLoop;
  f.mediaRestore = sound.mediaRestoreOnLoad;
  // The name is kept only if the media is to be restored and is not carrying voice. Otherwise an
  // empty string is saved, while the loop flag above is saved as it is.
  f.mediaName = sound.mediaRestoreOnLoad && !sound.voiceOnMedia ? sound.currentMediaName : std::string();
  // Two live values share one field: 2 stands for keepForStanding, otherwise the field is
  // eraseMode itself. RestoreSaveFields splits them again, turning 2 into keepForStanding with an
  // eraseMode of 1.
  f.eraseMode = layer.keepForStanding ? 2 : layer.eraseMode;
  f.textMode = layer.textMode;
  for (int i = 0; i < kSavedBarCount; ++i) {
    const BarSlot& b = screen.bars[i];
    f.bars[i] = {b.value, b.x, b.y, b.width, b.height, b.maximum, b.colour};
  }
  for (int i = 0; i < kSavedNumberCount; ++i) {
    const NumberSlot& n = screen.numbers[i];
    f.numberDisplays[i] = {n.value, n.x, n.y, n.charWidth, n.charHeight, n.colour};
  }
  f.menuTextSpeed = in.text.menuTextSpeedChoice;
  f.allSpritesHidden = screen.allSpritesHidden;
  f.lookbackEnabled = in.text.lookback.lookbackRecording;
  f.buttonDefinition = in.graphics.buttonDefinitionTag;
  f.arrays.clear();
  f.arrays.reserve(DeclaredArrayElements(in.vars));
  // The arrays are laid end to end with no sizes between them, so restoring relies on the same
  // arrays being declared in the same order.
  for (const ArrayEntry& a : in.vars.arrays) f.arrays.insert(f.arrays.end(), a.data.begin(), a.data.end());
  f.effectSpeed = effects.effectSpeed;
  f.windowHidden = layer.windowShown ? 0 : 1;
  f.introName = sound.introName;
  f.loopName = sound.loopName;
}

void RestoreSaveFields(Interpreter& in, const SaveFields& f) {
  TextWindow& w = in.text.window;
  ScreenModel& screen = in.graphics.screen;
  TextWindowLayer& layer = screen.textWindow;
  EffectState& effects = in.graphics.effects;
  SoundState& sound = in.sound;

  w.bold = f.bold;
  layer.shadow = f.shadow;
  in.persist.rightClickEnabled = f.rightClickMode;
  // The casts keep the low eight bits, so 255 stays 255 and 256 would become 0.
  w.textColour = {static_cast<uint8_t>(f.textRed), static_cast<uint8_t>(f.textGreen),
                  static_cast<uint8_t>(f.textBlue)};
  for (int i = 0; i < 2; ++i) {
    ClickCursor& c = in.text.click.cursors[i];
    c.cursorFile = f.cursors[i].tag;
    c.cursorRelative = f.cursors[i].relative;
    c.cursorOffsetX = f.cursors[i].x;
    c.cursorOffsetY = f.cursors[i].y;
  }
  effects.windowEffectBase = f.windowEffect;
  effects.windowEffectDuration = f.windowEffectDuration;
  effects.windowEffectMask = f.windowEffectMask;
  w.textX = f.textX;
  w.textY = f.textY;
  w.columns = f.columns;
  w.rows = f.rows;
  w.fontWidth = f.fontWidth;
  w.fontHeight = f.fontHeight;
  w.pitchX = f.pitchX;
  w.pitchY = f.pitchY;
  layer.windowColour = f.windowColour;
  w.textSpeed = f.textSpeed;
  layer.windowLeft = f.windowLeft;
  layer.windowTop = f.windowTop;
  layer.windowRight = f.windowRight;
  layer.windowBottom = f.windowBottom;
  w.windowImageFile = f.windowImageFile;
  screen.backgroundTag = f.backgroundTag;
  for (int i = 0; i < 3; ++i) {
    screen.standing[i].tag = f.standingTags[i];
    screen.standing[i].x = f.standingX[i];
    screen.standing[i].y = f.standingY[i];
  }
  for (int i = 0; i < kSavedSpriteCount; ++i) {
    Sprite& s = screen.sprites[i];
    s.spriteTag = f.sprites[i].tag;
    s.spriteX = f.sprites[i].x;
    s.spriteY = f.sprites[i].y;
    s.spriteVisible = f.sprites[i].visible;
  }
  for (int n = 0; n < kSavedVariableCount; ++n) {
    in.vars.numbers[n] = f.numbers[n];
    in.vars.strings[n] = f.strings[n];
  }
  // A record may hold up to kSavedCallStackLimit entries. The min keeps the copy inside the live
  // stack, and entries beyond kCallStackSize are dropped.
  const size_t depth = std::min<size_t>(f.callStack.size(), kCallStackSize);
  std::copy_n(f.callStack.begin(), depth, in.script.callStack.begin());
  in.script.callDepth = static_cast<int>(depth);
  screen.monocroOn = f.monocroOn;
  screen.monocroRed = f.monocroRed;
  screen.monocroGreen = f.monocroGreen;
  screen.monocroBlue = f.monocroBlue;
  screen.negaMode = f.negaMode;
  RestoreSoundFields(sound, f);
  layer.keepForStanding = f.eraseMode == 2;
  layer.eraseMode = f.eraseMode == 2 ? 1 : f.eraseMode;
  layer.textMode = f.textMode;
  // When a file of another version is decoded, its bars and numbers are not read and hold only
  // defaults, so the live ones are left as they are.
  if (f.version == kSaveFormatVersion) {
    for (int i = 0; i < kSavedBarCount; ++i) {
      const SavedBar& b = f.bars[i];
      // The slot's order differs from the record's: position and size come first and the value
      // after them. Reusing the list from CaptureSaveFields would put numbers in the wrong
      // members.
      screen.bars[i] = {b.x, b.y, b.width, b.height, b.value, b.maximum, b.colour};
    }
    for (int i = 0; i < kSavedNumberCount; ++i) {
      const SavedNumber& n = f.numberDisplays[i];
      screen.numbers[i] = {n.x, n.y, n.charWidth, n.charHeight, n.value, n.colour};
    }
  }
  // A value outside 0..2 is pulled to the nearest end, for example 7 to 2; effectSpeed below gets
  // the same limits.
  in.text.menuTextSpeedChoice = std::clamp(f.menuTextSpeed, 0, 2);
  screen.allSpritesHidden = f.allSpritesHidden;
  in.text.lookback.lookbackRecording = f.lookbackEnabled;
  in.graphics.buttonDefinitionTag = f.buttonDefinition;
  size_t next = 0;
  for (ArrayEntry& a : in.vars.arrays) {
    // The variable next counts the saved numbers used so far. Arrays of 4 and 3 elements against 5
    // saved numbers take 4 and 1, and the last two elements become 0 instead of keeping old
    // values.
    const size_t n = std::min(a.data.size(), f.arrays.size() - std::min(next, f.arrays.size()));
    std::copy_n(f.arrays.begin() + static_cast<std::ptrdiff_t>(next), n, a.data.begin());
    std::fill(a.data.begin() + static_cast<std::ptrdiff_t>(n), a.data.end(), 0);
    next += n;
  }
  effects.effectSpeed = std::clamp(f.effectSpeed, 0, 2);
  layer.windowShown = f.windowHidden ? 0 : 1;
}

// Needs only the sound state and the record, so the sound fields can be put back without the rest.
// It has to cover the same fields that CaptureSaveFields takes from SoundState.
void RestoreSoundFields(SoundState& sound, const SaveFields& f) {
  sound.currentMidiName = f.midiName;
  sound.currentWaveName = f.waveName;
  sound.currentCdTrack = f.cdTrack;
  sound.midiLoop = f.midiLoop;
  sound.waveLoopSaved = f.waveLoop;
  sound.cdLoop = f.cdLoop;
  sound.mediaLoop = f.mediaLoop;
  sound.mediaRestoreOnLoad = f.mediaRestore;
  sound.currentMediaName = f.mediaName;
  sound.introName = f.introName;
  sound.loopName = f.loopName;
}

}  // namespace qandor
