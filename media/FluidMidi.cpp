#include <fcntl.h>
#include <fluidsynth.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "media/MediaParts.h"
#include "sound/MidiSynth.h"

namespace qandor {
namespace {

void QuietLog(int, const char*, void*) {}

struct Synthesiser {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  ~Synthesiser() {
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

// FluidSynth loops a file by loading it again the moment it ends, inside
// the render call. A file it cannot load, or whose tracks all end at their
// first tick, would be loaded again for ever there, and the render call
// would never return. So a stream plays its file once, and only lets
// FluidSynth loop it once the file has shown it can: its first event reached
// the synthesiser (so it loaded) and it lasts at least one tick (so each
// pass takes time).
class MidiStream : public StreamSource {
 public:
  MidiStream(std::shared_ptr<Synthesiser> owner, bool loop) : owner_(std::move(owner)), loopAsked_(loop) {}
  ~MidiStream() override {
    if (player_) {
      fluid_player_stop(player_);
      delete_fluid_player(player_);
    }
    fluid_synth_system_reset(owner_->synth);
  }
  // Starts playing the file's bytes (FluidSynth keeps a copy, so every pass
  // plays the same file); false when FluidSynth cannot make a player.
  bool Start(const std::string& bytes) {
    player_ = new_fluid_player(owner_->synth);
    if (!player_) return false;
    fluid_player_set_playback_callback(player_, &MidiStream::Deliver, this);
    if (fluid_player_add_mem(player_, bytes.data(), bytes.size()) != FLUID_OK) return false;
    fluid_player_set_loop(player_, 1);
    return fluid_player_play(player_) == FLUID_OK;
  }
  size_t Read(int16_t* out, size_t frames) override {
    if (fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING) return 0;
    fluid_synth_write_s16(owner_->synth, static_cast<int>(frames), out, 0, 2, out, 1, 2);
    return frames;
  }

 private:
  // Every event of the file on its way to the synthesiser (called inside
  // the render call, before the player looks for the end of the pass).
  static int Deliver(void* data, fluid_midi_event_t* event) {
    auto* self = static_cast<MidiStream*>(data);
    if (self->loopAsked_) {
      self->loopAsked_ = false;
      if (fluid_player_get_total_ticks(self->player_) > 0) fluid_player_set_loop(self->player_, -1);
    }
    return fluid_synth_handle_midi_event(self->owner_->synth, event);
  }

  std::shared_ptr<Synthesiser> owner_;
  fluid_player_t* player_ = nullptr;
  bool loopAsked_;  // until the first event: whether to loop once the file plays
};

// The whole of a regular file (a FIFO or device is refused without
// blocking); false when it cannot be read.
bool ReadMidiBytes(const std::string& path, std::string& out) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  out.clear();
  char block[16384];
  while (ok) {
    ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    out.append(block, static_cast<size_t>(got));
  }
  close(fd);
  return ok;
}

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

std::unique_ptr<StreamSource> FluidMidiSynth::OpenFile(const std::string& path, bool loop,
                                                       std::string& error) {
  std::string bytes;
  if (!ReadMidiBytes(path, bytes)) {
    error = "cannot be read";
    return nullptr;
  }
  auto stream = std::make_unique<MidiStream>(impl_, loop);
  if (!stream->Start(bytes)) {
    error = "FluidSynth cannot make a player";
    return nullptr;
  }
  return stream;
}

}  // namespace qandor
