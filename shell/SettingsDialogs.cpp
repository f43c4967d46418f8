#include "shell/SettingsDialogs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "core/Interpreter.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"
#include "shell/ModalDialog.h"
#include "sound/CdAudio.h"
#include "sound/Channels.h"
#include "sound/MediaMusic.h"

namespace qandor {
namespace {

bool IsTrackFileName(const std::string& name) {
  if (name.size() < 8) return false;
  std::string head = name.substr(0, 5);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head == "track" && std::isdigit(static_cast<unsigned char>(name[5])) &&
         std::isdigit(static_cast<unsigned char>(name[6])) && name[7] == '.';
}

bool HoldsTrackFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = ::readdir(dir)) {
    if (IsTrackFileName(entry->d_name)) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Utf8(const char* sjis) { return SjisToUtf8(sjis); }

DialogSlider VolumeSlider(const char* label, int attenuation, bool enabled) {
  DialogSlider slider;
  slider.labelUtf8 = Utf8(label);
  slider.low = 0;
  slider.high = 100;
  slider.value = std::clamp(attenuation, 0, 100);
  slider.enabled = enabled;
  slider.vertical = true;
  return slider;
}

// Takes the three positions and applies them to the effect channels and the
// media music. While a media voice has the media player (and no video
// plays), moving the sliders leaves its volume alone; closing the dialog
// sets it in every case.
void ReadVolumeSliders(Interpreter& in, const DialogState& dialog, bool closing) {
  SoundState& sound = in.sound;
  sound.voiceAttenuation = std::clamp(dialog.sliders[0].value, 0, 100);
  sound.effectAttenuation = std::clamp(dialog.sliders[1].value, 0, 100);
  if (dialog.sliders[2].enabled) sound.bgmAttenuation = std::clamp(dialog.sliders[2].value, 0, 100);
  ApplyVolumeAttenuations(in);
  if (closing || !sound.voiceOnMedia || sound.mpegPlaying) SetMediaVolume(in, sound.bgmAttenuation);
}

// The CD music goes on from the folder just chosen: the track playing is
// stopped, the tracks are looked up again, and the same track starts with
// its loop flag. The stop takes no fade (the music only changes folder).
void RestartCdMusic(Interpreter& in) {
  SoundState& sound = in.sound;
  const int track = sound.currentCdTrack;
  const bool loop = sound.cdLoop != 0;
  if (sound.currentCdTrack > 0) sound.currentCdTrack = 0;
  StopCd(in);
  CloseCd(in);
  if (track <= 0) return;
  const int fade = sound.cdFadeOutMs;
  sound.cdFadeOutMs = 0;
  PlayCdMusic(in, track, loop);
  sound.cdFadeOutMs = fade;
}

}  // namespace

std::vector<std::string> CdFolderChoices(const std::string& gameFolder) {
  std::vector<std::string> folders;
  DIR* dir = ::opendir(gameFolder.empty() ? "." : gameFolder.c_str());
  if (!dir) return folders;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = (gameFolder.empty() ? std::string(".") : gameFolder) + "/" + name;
    if (IsFolder(path) && HoldsTrackFiles(path)) folders.push_back(name);
  }
  ::closedir(dir);
  std::sort(folders.begin(), folders.end());
  return folders;
}

void ApplyVolumeAttenuations(Interpreter& in) {
  SoundState& sound = in.sound;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    int attenuation = channel == kVoiceChannel   ? sound.voiceAttenuation
                      : channel >= kIntroChannel ? sound.bgmAttenuation
                                                 : sound.effectAttenuation;
    SetChannelVolume(in, channel, attenuation);
  }
}

// The list starts with "デフォルト" (the default track folders); OK takes
// the chosen folder for CD music, Esc and the close box change nothing.
void RunCdFolderDialog(Interpreter& in) {
  DialogState dialog;
  dialog.kind = DialogKind::CdFolder;
  dialog.titleUtf8 = Utf8("ＣＤドライブ選択");
  dialog.choicesUtf8.push_back(Utf8("デフォルト"));
  for (std::string& folder : CdFolderChoices(in.shell.gameFolder))
    dialog.choicesUtf8.push_back(std::move(folder));
  const std::string current = SjisToUtf8(in.sound.cdDrive);
  dialog.selected = 0;
  if (!current.empty()) {
    auto& choices = dialog.choicesUtf8;
    auto found = std::find(choices.begin() + 1, choices.end(), current);
    if (found == choices.end()) found = choices.insert(choices.end(), current);
    dialog.selected = static_cast<int>(found - choices.begin());
  }
  RunModalDialog(in, dialog, [&](DialogAction action) {
    if (action == DialogAction::Changed || action == DialogAction::None) return false;
    if (action != DialogAction::Ok) return true;
    const int index = dialog.selected;
    if (index <= 0 || index >= static_cast<int>(dialog.choicesUtf8.size())) {
      in.sound.cdDrive.clear();
    } else {
      const std::string& folder = dialog.choicesUtf8[static_cast<size_t>(index)];
      // A folder that does not exist would silence the CD music: keep the old one.
      if (!IsFolder(ResolvePath(Utf8ToSjis(folder)))) return true;
      in.sound.cdDrive = Utf8ToSjis(folder);
    }
    RestartCdMusic(in);
    return true;
  });
}

// Full volume at the top, silence at the bottom: the sliders show the
// attenuations. Every move applies at once; closing applies once more.
void RunVolumeDialog(Interpreter& in) {
  DialogState dialog;
  dialog.kind = DialogKind::Volume;
  dialog.titleUtf8 = Utf8("ボリュームの設定");
  dialog.sliders = {VolumeSlider("ボイス", in.sound.voiceAttenuation, true),
                    VolumeSlider("効果音", in.sound.effectAttenuation, true),
                    VolumeSlider("ＢＧＭ", in.sound.bgmAttenuation, !in.sound.bgmSliderRemoved)};
  RunModalDialog(in, dialog, [&](DialogAction action) {
    const bool closing = action != DialogAction::Changed && action != DialogAction::None;
    ReadVolumeSliders(in, dialog, closing);
    return closing;
  });
}

// Fast at the left end, slow at the right (milliseconds per character); the
// speed is taken when the dialog closes.
void RunTextSpeedDialog(Interpreter& in) {
  TextWindow& window = in.text.window;
  const int low = window.textSpeedMin;
  const int high = std::max(window.textSpeedMin, window.textSpeedMax);
  window.textSpeed = std::clamp(window.textSpeed, low, high);
  DialogState dialog;
  dialog.kind = DialogKind::TextSpeed;
  dialog.titleUtf8 = Utf8("文字表示設定");
  DialogSlider slider;
  slider.labelUtf8 = Utf8("表示速度");
  slider.low = low;
  slider.high = high;
  slider.value = window.textSpeed;
  dialog.sliders.push_back(slider);
  dialog.lowEndUtf8 = Utf8("速い");
  dialog.highEndUtf8 = Utf8("遅い");
  RunModalDialog(in, dialog, [&](DialogAction action) {
    if (action == DialogAction::Changed) return false;
    window.textSpeed = std::clamp(dialog.sliders[0].value, low, high);
    window.menuTextSpeeds[0] = window.textSpeed;
    return true;
  });
}

}  // namespace qandor
