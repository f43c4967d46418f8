/*
 * Plays MIDI files by rendering them with FluidSynth into 16-bit stereo that the mixer pulls.
 * Create finds a SoundFont and builds one synthesiser, and OpenFile puts a player on it and wraps
 * that in a stream. The player advances only as Read renders samples, not by a clock. Stream and
 * MidiSynth share ownership of the synthesiser, so either may be dropped first.
 */
#include "sound/MidiSynth.h"

#include <fluidsynth.h>
#include <sys/stat.h>

#include <cstdlib>

namespace qandor {
namespace {

bool IsFile(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void QuietLog(int, const char*, void*) {}

}  // namespace

std::string SoundFontPath() {
  const char* chosen = std::getenv("QANDOR_SOUNDFONT");
  // A chosen path that is no regular file gives no font at all; the installed ones are not tried
  // in its place.
  if (chosen && *chosen) return IsFile(chosen) ? chosen : "";
  for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"}) {
    if (IsFile(path)) return path;
  }
  return "";
}

struct MidiSynth::Impl {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  ~Impl() {
    // The synthesiser was made from the settings, so it goes first. Either may be null when Create
    // gave up early.
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

namespace {

class MidiStream : public StreamSource {
 public:
  MidiStream(std::shared_ptr<MidiSynth::Impl> owner, fluid_player_t* player)
      : owner_(std::move(owner)), player_(player) {}
  ~MidiStream() override {
    // The player uses the synthesiser and must go before it. The reset then silences notes still
    // sounding, so they do not leak into the next file.
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    fluid_synth_system_reset(owner_->synth);
  }
  size_t Read(int16_t* out, size_t frames) override {
    // Zero frames tell the mixer that the song is over.
    if (fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING) return 0;
    // Both channels write into the same buffer with a step of 2: left from offset 0, right from
    // offset 1.
    fluid_synth_write_s16(owner_->synth, static_cast<int>(frames), out, 0, 2, out, 1, 2);
    return frames;
  }

 private:
  std::shared_ptr<MidiSynth::Impl> owner_;
  fluid_player_t* player_;
};

}  // namespace

std::shared_ptr<MidiSynth> MidiSynth::Create(std::string& error) {
  std::string font = SoundFontPath();
  if (font.empty()) {
    error = "no General MIDI SoundFont (install timgm6mb-soundfont or set QANDOR_SOUNDFONT)";
    return nullptr;
  }
  // Errors and panics keep their normal logging.
  for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, QuietLog, nullptr);
  auto impl = std::make_unique<Impl>();
  impl->settings = new_fluid_settings();
  if (!impl->settings) {
    error = "FluidSynth cannot start";
    return nullptr;
  }
  fluid_settings_setnum(impl->settings, "synth.sample-rate", kAudioRate);
  // Ties the player's tempo to rendered samples; it must be set before the synthesiser and player
  // are made.
  fluid_settings_setstr(impl->settings, "player.timing-source", "sample");
  fluid_settings_setint(impl->settings, "synth.lock-memory", 0);
  impl->synth = new_fluid_synth(impl->settings);
  if (!impl->synth) {
    error = "FluidSynth cannot start";
    return nullptr;
  }
  if (fluid_synth_sfload(impl->synth, font.c_str(), 1) == FLUID_FAILED) {
    error = "cannot load the SoundFont " + font;
    return nullptr;
  }
  std::shared_ptr<MidiSynth> synth(new MidiSynth());
  synth->impl_ = std::move(impl);
  return synth;
}

MidiSynth::~MidiSynth() = default;

bool MidiSynth::IsMidiFile(const std::string& path) { return fluid_is_midifile(path.c_str()) != 0; }

std::unique_ptr<StreamSource> MidiSynth::OpenFile(const std::string& path, bool loop, std::string& error) {
  if (!fluid_is_midifile(path.c_str())) {
    error = "not a MIDI file";
    return nullptr;
  }
  fluid_player_t* player = new_fluid_player(impl_->synth);
  if (!player) {
    error = "FluidSynth cannot make a player";
    return nullptr;
  }
  if (fluid_player_add(player, path.c_str()) != FLUID_OK) {
    // No stream owns the player yet, so it is freed here.
    delete_fluid_player(player);
    error = "not a MIDI file";
    return nullptr;
  }
  // -1 repeats without end, 1 plays once.
  fluid_player_set_loop(player, loop ? -1 : 1);
  fluid_player_play(player);
  return std::make_unique<MidiStream>(impl_, player);
}

}  // namespace qandor
