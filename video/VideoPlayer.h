// Video playback over the whole screen (`avi`, `mpegplay`, `mpegplay2`):
// FFmpeg decodes the file (video/VideoDecoder.h for the picture,
// MediaAudioStream for the sound, played by the mixer), frames are scaled to
// the destination and presented through the platform, and the command blocks
// until the video ends, a click stops it, StopAllSound stops it or the run
// ends. Messages are handled all the while (close box, Alt+Enter, timer).
#pragma once

#include <string>

#include "platform/Platform.h"
#include "sound/Mixer.h"

namespace qandor {

struct Interpreter;

// `avi` plays like the desktop's AVI device: at 640 x 480 on a screen 640
// wide and at 800 x 600 on any other, at full volume. `mpegplay` fills the
// screen and follows the music volume (`bgmvol`, SetMediaVolume).
enum class VideoKind { Avi, Mpeg };

// The size the frames are scaled to, drawn from the screen's top-left
// corner (the part beyond the screen is not seen).
Size VideoDestination(VideoKind kind, int screenWidth, int screenHeight);

// Plays the video file `name` (Shift-JIS): the loose file, else a work copy
// out of the archives, deleted afterwards. A missing file is the load error
// "ファイル%sを開けません。" unless `noloaderror` is on (then nothing plays).
// A file that cannot be decoded, or that breaks off, ends the video early
// with one line on standard error. Returns 1 when the video played (or was
// skipped as missing), 0 when nothing of the file could be played.
int PlayVideo(Interpreter& in, const std::string& name, VideoKind kind, bool clickStops);

}  // namespace qandor
