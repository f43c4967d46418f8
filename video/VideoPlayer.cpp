#include "video/VideoPlayer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/GraphicsState.h"
#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "events/PlayerInput.h"
#include "modules/MediaModule.h"
#include "platform/Encoding.h"
#include "sound/MediaDecoder.h"
#include "sound/SoundDevice.h"
#include "sound/SoundFiles.h"
#include "video/VideoDecoder.h"

namespace qandor {
namespace {

// While nothing else is due, the player looks at the sound this often.
constexpr int64_t kSoundPollMs = 10;
// In a window a frame whose successor is already due is not drawn, but never
// more than this many in a row, so a slow machine still sees the picture move.
constexpr int kMaxDroppedInARow = 8;
constexpr const char* kNoAudioStream = "no audio stream";

// Nothing for kMediaModuleMissing: the module's failed load was told once.
void ReportVideoProblem(const std::string& name, const std::string& reason) {
  if (reason == kMediaModuleMissing) return;
  std::fprintf(stderr, "qandor: video %s: %s\n", SjisToUtf8(name).c_str(), reason.c_str());
}

// The video's time line in milliseconds. Headless it is the virtual clock.
// In a window the sound leads while it plays: at every block the device
// takes, the time is set to what is being heard (the frames played less the
// device's buffer), and it runs on with the clock in between; once the sound
// has ended (or no device takes it) the clock carries on from there.
class PlaybackClock {
 public:
  PlaybackClock(Interpreter& in, bool followSound)
      : in_(in),
        followSound_(followSound),
        start_(in.platform.Now()),
        latencyFrames_(in.platform.AudioLatencyFrames()) {}

  int64_t Now() {
    const int64_t wall = static_cast<uint32_t>(in_.platform.Now() - start_);
    if (followSound_ && in_.sound.mixer && in_.sound.mixer->IsPlaying(kVideoSlot)) {
      const uint64_t played = in_.sound.mixer->Position(kVideoSlot);
      if (played != lastPlayed_) {
        lastPlayed_ = played;
        const int64_t heard = (static_cast<int64_t>(played) - latencyFrames_) * 1000 / kAudioRate;
        offset_ = std::max<int64_t>(heard, 0) - wall;
      }
    }
    last_ = std::max(last_, wall + offset_);
    return last_;
  }

 private:
  Interpreter& in_;
  bool followSound_;
  uint32_t start_;
  int64_t latencyFrames_;
  uint64_t lastPlayed_ = 0;
  int64_t offset_ = 0;
  int64_t last_ = 0;
};

// What a video changes for the time it plays, given back on every way out
// (the end, a click, an error or the run ending inside the message pump).
class VideoSession {
 public:
  VideoSession(Interpreter& in, std::string workCopy) : in_(in) {
    in.sound.videoWorkCopy = std::move(workCopy);
    in.sound.videoPlaying = 1;
    in.sound.videoStopRequested = 0;
    in.graphics.plugins.paintSuspended = 1;
  }
  ~VideoSession() {
    SoundState& s = in_.sound;
    if (soundStarted_ && s.mixer) s.mixer->Stop(kVideoSlot);
    s.videoPlaying = 0;
    s.mpegPlaying = 0;
    s.videoStopRequested = 0;
    in_.graphics.plugins.paintSuspended = 0;
    DeleteWorkCopy(s.videoWorkCopy);
    // The game's picture comes back in place of the last frame.
    if (shown_) {
      PixelView view = DisplayView(in_.graphics);
      if (view.bits) in_.platform.Present(view, Rect{0, 0, view.width - 1, view.height - 1});
    }
  }
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;

  void StartSound(std::unique_ptr<MediaAudioStream> sound, float gain) {
    Mixer& mixer = TheMixer(in_);
    mixer.SetGain(kVideoSlot, gain);
    mixer.PlayStream(kVideoSlot, std::move(sound), false);
    soundStarted_ = true;
  }
  bool SoundStarted() const { return soundStarted_; }
  void NoteShown() { shown_ = true; }

 private:
  Interpreter& in_;
  bool soundStarted_ = false;
  bool shown_ = false;
};

// The screen-sized picture the frames are drawn into.
class VideoScreen {
 public:
  VideoScreen(int width, int height, Size destination)
      : width_(width),
        height_(height),
        stride_((width * 3 + 3) & ~3),
        destination_(destination),
        bits_(static_cast<size_t>(stride_) * static_cast<size_t>(height)) {}

  bool Draw(VideoDecoder& video) {
    return video.ScaleFrame(destination_.width, destination_.height, bits_.data(), width_, height_, stride_);
  }
  void Present(Platform& platform) const {
    platform.Present(PixelView{bits_.data(), width_, height_, stride_}, Rect{0, 0, width_ - 1, height_ - 1});
  }

 private:
  int width_, height_, stride_;
  Size destination_;
  std::vector<uint8_t> bits_;
};

class Playback {
 public:
  Playback(Interpreter& in, VideoSession& session, VideoDecoder* video, VideoScreen& screen, bool clickStops)
      : in_(in),
        session_(session),
        video_(video),
        screen_(screen),
        clickStops_(clickStops),
        realTime_(in.platform.HasWindow()),
        clock_(in, realTime_ && session.SoundStarted()) {}

  // Plays to the end; false with `error` when the picture broke off.
  bool Run(std::string& error) {
    videoDone_ = !video_ || !video_->NextFrame();
    if (video_ && videoDone_ && !video_->Error().empty()) {
      error = video_->Error();
      return false;
    }
    for (;;) {
      const int64_t t = clock_.Now();
      if (!ShowDueFrames(t, error)) return false;
      if (Finished(t)) return true;
      PumpOneMessageUntil(in_, WakeUp(t));
      if (Interrupted()) return true;
    }
  }

 private:
  // Draws the latest frame that is due and moves on to the next one.
  bool ShowDueFrames(int64_t t, std::string& error) {
    bool drawn = false;
    while (!videoDone_ && video_->FrameTimeMs() <= t) {
      const int64_t end = video_->FrameTimeMs() + video_->FrameDurationMs();
      const bool superseded = realTime_ && t >= end && dropped_ < kMaxDroppedInARow;
      if (superseded) {
        ++dropped_;
      } else {
        if (!screen_.Draw(*video_)) {
          error = "its frames cannot be converted";
          return false;
        }
        drawn = true;
        dropped_ = 0;
      }
      endMs_ = end;
      if (!video_->NextFrame()) {
        videoDone_ = true;
        error = video_->Error();
      }
    }
    if (drawn) {
      screen_.Present(in_.platform);
      session_.NoteShown();
    }
    return error.empty();
  }

  bool Finished(int64_t t) const {
    if (!videoDone_ || t < endMs_) return false;
    return !session_.SoundStarted() || !in_.sound.mixer || !in_.sound.mixer->IsPlaying(kVideoSlot);
  }

  uint32_t WakeUp(int64_t t) const {
    int64_t next = t + kSoundPollMs;
    if (!videoDone_) next = video_->FrameTimeMs();
    else if (t < endMs_) next = endMs_;
    return in_.platform.Now() + static_cast<uint32_t>(std::clamp<int64_t>(next - t, 0, 100));
  }

  bool Interrupted() const {
    const ShellState& shell = in_.shell;
    return (clickStops_ && LeftClickPending(in_)) || in_.sound.videoStopRequested || shell.resetRequested ||
           shell.quitRequested;
  }

  Interpreter& in_;
  VideoSession& session_;
  VideoDecoder* video_;
  VideoScreen& screen_;
  bool clickStops_;
  bool realTime_;
  PlaybackClock clock_;
  bool videoDone_ = true;
  int64_t endMs_ = 0;
  int dropped_ = 0;
};

}  // namespace

Size VideoDestination(VideoKind kind, int screenWidth, int screenHeight) {
  if (kind == VideoKind::Mpeg) return {screenWidth, screenHeight};
  return screenWidth == 640 ? Size{640, 480} : Size{800, 600};
}

int PlayVideo(Interpreter& in, const std::string& name, VideoKind kind, bool clickStops) {
  SoundFile file;
  if (!FindSoundFile(in, name, in.persist.noLoadError, file)) return 1;
  VideoSession session(in, file.workCopy);
  std::string videoError, soundError;
  std::unique_ptr<VideoDecoder> video = VideoDecoder::Open(file.path, videoError);
  std::unique_ptr<MediaAudioStream> sound = MediaAudioStream::Open(file.path, soundError);
  if (!video && !sound) {
    ReportVideoProblem(name, videoError);
    return 0;
  }
  if (!video && videoError != kNoVideoStream) {
    ReportVideoProblem(name, videoError + "; playing its sound alone");
  }
  if (video && !sound && soundError != kNoAudioStream) {
    ReportVideoProblem(name, "its sound cannot be played: " + soundError);
  }
  if (kind == VideoKind::Mpeg) in.sound.mpegPlaying = 1;
  if (sound) {
    session.StartSound(std::move(sound), kind == VideoKind::Mpeg ? MediaGain(in.sound.bgmAttenuation) : 1.0f);
  }
  const ShellState& shell = in.shell;
  VideoScreen screen(shell.screenWidth, shell.screenHeight,
                     VideoDestination(kind, shell.screenWidth, shell.screenHeight));
  Playback playback(in, session, video.get(), screen, clickStops);
  std::string error;
  if (!playback.Run(error)) ReportVideoProblem(name, "ends early: " + error);
  return 1;
}

}  // namespace qandor
