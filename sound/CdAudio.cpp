#include "sound/CdAudio.h"

#include <algorithm>
#include <cstdio>

#include "core/Interpreter.h"
#include "platform/Paths.h"
#include "script/ErrorReport.h"
#include "sound/MediaDecoder.h"
#include "sound/SoundDevice.h"

namespace qandor {
namespace {

constexpr int kMaxCdTrack = 99;

std::string FindTrackFile(const Interpreter& in, int track) {
  char base[16];
  std::snprintf(base, sizeof base, "track%02d.", track);
  std::vector<std::string> folders;
  if (!in.sound.cdDrive.empty()) {
    std::string drive = in.sound.cdDrive;
    if (drive.back() != '\\' && drive.back() != '/') drive += '\\';
    folders.push_back(drive);
  }
  folders.push_back("cd\\");
  folders.push_back("");
  for (const std::string& folder : folders) {
    for (const char* ext : {"ogg", "flac", "wav", "mp3"}) {
      std::string path = ResolvePath(folder + base + ext);
      if (IsRegularFile(path)) return path;
    }
  }
  return "";
}

void ApplyCdGain(Mixer& mixer, int volume) {
  mixer.SetGain(kCdSlot, static_cast<float>(std::min(volume, 65535)) / 65535.0f);
}

// The CD fade-out: 99 steps from 99 % down to 1 % of the volume, then the
// stop, a second of rest and the volume as it was. Blocks the interpreter.
void FadeOutCd(Interpreter& in, int lengthMs) {
  int step = lengthMs / 100;
  in.sound.currentCdTrack = -1;
  if (!in.sound.cdEnabled) {
    StopCd(in);
    return;
  }
  int startVolume = GetCdVolume(in);
  long long level = 99LL * startVolume;
  for (int i = 0; i < 99; ++i) {
    uint32_t began = in.platform.Now();
    SetCdVolume(in, static_cast<int>(level / 100));
    int took = static_cast<int>(in.platform.Now() - began);
    in.platform.Sleep(static_cast<uint32_t>(std::max(step - took, 1)));
    level -= startVolume;
  }
  StopCd(in);
  in.platform.Sleep(1000);
  SetCdVolume(in, startVolume);
}

}  // namespace

void OpenCd(Interpreter& in) {
  SoundState& s = in.sound;
  if (!s.cdEnabled) return;
  if (s.cdOpen) CloseCd(in);
  s.cdTrackFiles.assign(kMaxCdTrack + 1, "");
  s.cdTrackCount = 0;
  for (int track = 1; track <= kMaxCdTrack; ++track) {
    s.cdTrackFiles[track] = FindTrackFile(in, track);
    if (!s.cdTrackFiles[track].empty()) s.cdTrackCount = track;
  }
  if (s.cdTrackCount == 0) {
    s.cdOpenFailed = 1;
    return;
  }
  s.cdOpen = 1;
}

void PlayCdTrack(Interpreter& in, int track, bool quiet) {
  SoundState& s = in.sound;
  if (!s.cdEnabled) return;
  if (!s.cdOpen) {
    bool failedBefore = s.cdOpenFailed;
    OpenCd(in);
    if (!s.cdOpen) {
      if (!failedBefore) std::fprintf(stderr, "qandor: CD music: no track files (cd/trackNN.ogg) found\n");
      return;
    }
  }
  if (s.cdPlaying) StopCd(in);
  if (s.cdTrackCount == 1) return;  // a disc with only its data track
  track = std::clamp(track, 1, s.cdTrackCount);
  const std::string& path = s.cdTrackFiles[track];
  std::string error = "the track file is missing";
  std::unique_ptr<MediaAudioStream> stream = path.empty() ? nullptr : MediaAudioStream::Open(path, error);
  if (!stream) {
    // A track that cannot play leaves the game going, silent.
    if (!quiet) ReportSoundProblem(Format("CD track %d", track), error);
    return;
  }
  ApplyCdGain(TheMixer(in), s.cdVolume);
  // A looping track starts again inside the mixer at its last sample, as the
  // completion notice restarted it.
  TheMixer(in).PlayStream(kCdSlot, std::move(stream), s.cdLoop != 0);
  s.cdPlaying = 1;
}

bool IsCdPlaying(Interpreter& in) {
  if (!in.sound.cdEnabled || !in.sound.cdOpen) return false;
  return TheMixer(in).IsPlaying(kCdSlot);
}

void StopCd(Interpreter& in) {
  if (!in.sound.cdEnabled || !in.sound.cdOpen || !in.sound.cdPlaying) return;
  in.sound.cdPlaying = 0;
  TheMixer(in).Stop(kCdSlot);
}

void CloseCd(Interpreter& in) {
  if (!in.sound.cdEnabled || !in.sound.cdOpen) return;
  if (in.sound.cdPlaying) StopCd(in);
  in.sound.cdOpen = 0;
}

void PlayCdMusic(Interpreter& in, int track, bool loop) {
  if (track == 0) {
    StopCdMusic(in);
    return;
  }
  if (track == in.sound.currentCdTrack && IsCdPlaying(in)) return;
  StopCdMusic(in);
  in.sound.currentCdTrack = track;
  in.sound.cdLoop = loop;
  PlayCdTrack(in, track);
}

void StopCdMusic(Interpreter& in) {
  if (in.sound.currentCdTrack == -1) return;
  if (in.sound.cdFadeOutMs > 0 && !in.shell.cdfadeoff) {
    FadeOutCd(in, in.sound.cdFadeOutMs);
    return;
  }
  StopCd(in);
  in.sound.currentCdTrack = -1;
}

int GetCdVolume(Interpreter& in) { return in.sound.cdVolume; }

void SetCdVolume(Interpreter& in, int value) {
  in.sound.cdVolume = std::max(value, 0);
  // Without a mixer nothing plays: the volume waits for the first track, and
  // the restore at exit opens no audio device.
  if (in.sound.mixer) ApplyCdGain(*in.sound.mixer, in.sound.cdVolume);
}

void CdLoopWatchdog(Interpreter& in) {
  SoundState& s = in.sound;
  if (!s.cdLoop || s.currentCdTrack == -1 || IsCdPlaying(in)) return;
  if (++s.cdStoppedTicks <= 10) return;
  s.cdStoppedTicks = 0;
  int track = s.currentCdTrack;
  int fade = s.cdFadeOutMs;
  s.cdFadeOutMs = 0;
  // Only the first failure of the track is reported, not one a second.
  StopCdMusic(in);
  s.currentCdTrack = track;
  s.cdLoop = 1;
  PlayCdTrack(in, track, true);
  s.cdFadeOutMs = fade;
}

void SetCdEnabled(Interpreter& in, bool on) {
  SoundState& s = in.sound;
  if (!on) {
    CloseCd(in);
    s.cdEnabled = 0;
    return;
  }
  if (s.cdEnabled) return;
  s.cdEnabled = 1;
  if (s.currentCdTrack > 0) PlayCdTrack(in, s.currentCdTrack);
}

}  // namespace qandor
