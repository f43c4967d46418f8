/*
 * Plays MIDI files through FluidSynth as a stream of 16-bit stereo samples. Creating the synth
 * loads the SoundFont once; each opened file then gets its own player on that synth, and reading
 * the stream renders the audio and moves the song forward. Synth and streams share ownership, so
 * the synth outlives its last player.
 */
#include <fluidsynth.h>

#include "sound/MidiSynth.h"
#include "sound/media/MediaParts.h"

namespace qandor {
namespace {

void QuietLog(int, const char*, void*) {}

// Either pointer may still be null when creation fails halfway. The synth was built on the
// settings, so it is deleted before them.
struct Synthesiser {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  ~Synthesiser() {
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

class MidiStream : public StreamSource {
 public:
  MidiStream(std::shared_ptr<Synthesiser> owner, fluid_player_t* player)
      : owner_(std::move(owner)), player_(player) {}
  ~MidiStream() override {
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    // The reset ends notes still sounding, which would otherwise ring on into the next song.
    fluid_synth_system_reset(owner_->synth);
  }
  size_t Read(int16_t* out, size_t frames) override {
    if (fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING) return 0;
    // Left starts at index 0 and right at 1, each stepping by 2, which interleaves both channels
    // in one buffer.
    fluid_synth_write_s16(owner_->synth, static_cast<int>(frames), out, 0, 2, out, 1, 2);
    return frames;
  }

 private:
  std::shared_ptr<Synthesiser> owner_;
  fluid_player_t* player_;
};

class FluidMidiSynth final : public MidiSynth {
 public:
  explicit FluidMidiSynth(std::shared_ptr<Synthesiser> impl) : impl_(std::move(impl)) {}
  std::unique_ptr<StreamSource> OpenFile(const std::string& path, bool loop, std::string& error) override;

 private:
  std::shared_ptr<Synthesiser> impl_;  // shared with the playing stream
};

}  // namespace

std::shared_ptr<MidiSynth> CreateFluidSynth(const std::string& font, std::string& error) {
  for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, QuietLog, nullptr);
  auto impl = std::make_shared<Synthesiser>();
  impl->settings = new_fluid_settings();
  if (!impl->settings) {
    error = "FluidSynth cannot start";
    return nullptr;
  }
  fluid_settings_setnum(impl->settings, "synth.sample-rate", kAudioRate);
  // Song time follows the samples rendered, not the system clock, so the tempo holds however early
  // or late the reads come.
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
  return std::make_shared<FluidMidiSynth>(std::move(impl));
}

bool IsMidiFileForFluidSynth(const std::string& path) { return fluid_is_midifile(path.c_str()) != 0; }

std::unique_ptr<StreamSource> FluidMidiSynth::OpenFile(const std::string& path, bool loop, std::string& error) {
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
    delete_fluid_player(player);
    error = "not a MIDI file";
    return nullptr;
  }
  // FluidSynth takes -1 as repeating without end and 1 as playing once.
  fluid_player_set_loop(player, loop ? -1 : 1);
  fluid_player_play(player);
  return std::make_unique<MidiStream>(impl_, player);
}

}  // namespace qandor
