#include "game/SaveLoad.h"

#include <algorithm>

#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "graphics/Background.h"
#include "graphics/Composition.h"
#include "graphics/Effects.h"
#include "graphics/ImageTag.h"
#include "persist/SaveFormat.h"
#include "persist/SavePoint.h"
#include "persist/SaveSlots.h"
#include "persist/SaveState.h"
#include "persist/StateFiles.h"
#include "sound/CdAudio.h"
#include "sound/MediaMusic.h"
#include "sound/Music.h"
#include "sound/Sound.h"
#include "text/ClickCursors.h"

namespace qandor {
namespace {

// Missing pictures of a loaded game become empty pictures without a message:
// a save may name pictures this copy of the game does not have.
class OptionalLoads {
 public:
  explicit OptionalLoads(Interpreter& in) : in_(in), saved_(in.graphics.pictureLoad.optionalLoad) {
    in.graphics.pictureLoad.optionalLoad = 1;
  }
  ~OptionalLoads() { in_.graphics.pictureLoad.optionalLoad = saved_; }
  OptionalLoads(const OptionalLoads&) = delete;
  OptionalLoads& operator=(const OptionalLoads&) = delete;

 private:
  Interpreter& in_;
  int saved_;
};

void SetCell(ImageObject& image, int32_t cell) {
  image.cell = std::clamp<int32_t>(cell, 0, std::max<int32_t>(image.cellCount - 1, 0));
}

// Everything the save may replace goes silent at once: the music without
// fades, the CD device, the wave player and every looping effect channel.
void StopSoundForLoad(Interpreter& in) {
  StopAllSoundWithoutFades(in, true);
  CloseCd(in);
  StopWave(in);
}

void RebuildCursors(Interpreter& in) {
  std::array<ClickCursor, 2>& cursors = in.text.click.cursors;
  if (cursors[0].cursorFile.empty() || cursors[1].cursorFile.empty()) {
    // The default cursors, keeping the loaded tags and placement.
    struct Placement {
      std::string file;
      int relative, x, y;
    };
    std::array<Placement, 2> kept;
    for (int i = 0; i < 2; ++i)
      kept[i] = {cursors[i].cursorFile, cursors[i].cursorRelative, cursors[i].cursorOffsetX,
                 cursors[i].cursorOffsetY};
    LoadDefaultCursors(in);
    for (int i = 0; i < 2; ++i) {
      cursors[i].cursorFile = kept[i].file;
      cursors[i].cursorRelative = kept[i].relative;
      cursors[i].cursorOffsetX = kept[i].x;
      cursors[i].cursorOffsetY = kept[i].y;
    }
  }
  for (ClickCursor& c : cursors)
    if (!c.cursorFile.empty()) LoadImageTag(in, c.cursorImage, c.cursorFile);
}

void RebuildPictures(Interpreter& in, const SaveFields& fields) {
  OptionalLoads optional(in);
  RebuildCursors(in);
  TextWindowLayer& layer = in.graphics.screen.textWindow;
  layer.windowImage.ResetImage();
  if (layer.windowColour == -1 && !in.text.window.windowImageFile.empty())
    LoadImageTag(in, layer.windowImage, in.text.window.windowImageFile);

  in.text.window.column = 0;
  in.text.window.row = 0;
  in.text.window.links.clear();
  in.text.glyphLayers.Clear();
  // The window is on the screen again only when the composition below draws
  // it; a window hidden at the save point comes in with the page's first text.
  layer.windowDrawn = 0;
  SetBackgroundFromTag(in, in.graphics.screen.backgroundTag);
  for (int i = 0; i < 3; ++i) {
    StandingPicture& p = in.graphics.screen.standing[i];
    p.image.ResetImage();
    if (p.tag.empty()) continue;
    LoadImageTag(in, p.image, p.tag);
    SetCell(p.image, fields.standingCell[i]);
  }
  for (int i = 0; i < kSavedSpriteCount; ++i) {
    Sprite& s = in.graphics.screen.sprites[i];
    s.spriteImage.ResetImage();
    if (s.spriteTag.empty()) continue;
    LoadImageTag(in, s.spriteImage, s.spriteTag);
    SetCell(s.spriteImage, fields.sprites[i].cell);
  }
  const std::string& buttonTag = in.graphics.buttonDefinitionTag;
  if (!buttonTag.empty()) LoadImageTag(in, in.graphics.buttons.btndefImage, buttonTag);
}

// Each player starts again what the save names: CD music, MIDI, a looping
// wave (a one-shot wave is over), media music and the intro-and-loop music.
// Stopping what the save's fields name takes no fade. A player that cannot
// play its file (this copy of the game lacks it) stays silent, and the
// fields stay as the save recorded them, so saving again writes them back.
// Like a missing picture, a missing music file of a loaded game is no error.
void RestartSavedMusic(Interpreter& in, const SaveFields& f) {
  SoundState& sound = in.sound;
  const int cdFade = sound.cdFadeOutMs, mediaFade = sound.mp3FadeOutMs;
  const int quiet = in.persist.noLoadError;
  sound.cdFadeOutMs = 0;
  sound.mp3FadeOutMs = 0;
  in.persist.noLoadError = 1;
  if (f.cdTrack != -1) PlayCdMusic(in, f.cdTrack, f.cdLoop != 0);
  if (!f.midiName.empty()) PlayMidi(in, f.midiName, f.midiLoop != 0);
  if (!f.waveName.empty() && f.waveLoop) PlayWave(in, f.waveName, true);
  if (!f.mediaName.empty()) PlayMediaMusic(in, f.mediaName, f.mediaLoop != 0);
  if (!f.introName.empty()) PlayLoopBgm(in, f.introName, f.loopName);
  sound.cdFadeOutMs = cdFade;
  sound.mp3FadeOutMs = mediaFade;
  in.persist.noLoadError = quiet;
  RestoreSoundFields(sound, f);
}

void RefuseDamagedSave(Interpreter& in) {
  ShowMessageBoxPaused(in, "セーブデータが壊れています。", "エラー", MessageBoxKind::Ok,
                       MessageBoxIcon::Error);
}

}  // namespace

bool LoadFromSlot(Interpreter& in, int slot) {
  std::string bytes;
  if (!ReadStateFile(in, SaveSlotFileName(slot), bytes)) return false;
  DecodedSave save = DecodeSave(bytes, DeclaredArrayElements(in.vars));
  int32_t position = 0;
  // A file cut before its last field would give the game a text window of
  // zeros (no rows, text off) and end it at the next text: it is refused.
  // A cut tail only loses the position (line 0, statement 0).
  if (!save.fieldsComplete || !save.callStackValid ||
      !PositionOfLine(in.script, {save.tail.line, save.tail.statement}, position)) {
    RefuseDamagedSave(in);
    return false;
  }

  StopSoundForLoad(in);
  in.text.selection.customLines.clear();
  in.text.lookback.pageBuffer.clear();
  in.text.lookback.pageStored = 1;
  RestoreSaveFields(in, save.fields);
  in.text.selection.customLines = std::move(save.tail.choices);
  in.script.position = position;
  in.script.textSubroutineActive = 0;
  RebuildPictures(in, save.fields);
  RestartSavedMusic(in, save.fields);

  MarkWholeScreen(in);
  ComposeScreen(in);
  RunEffect(in, kEffectInstant, 0, "");
  ClearDirtyRect(in);
  TakeSavePoint(in);
  return true;
}

}  // namespace qandor
