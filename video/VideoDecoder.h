// The picture stream of a video through FFmpeg (libavformat, libavcodec,
// libswscale; in the media module, modules/MediaModule.h): every container and codec the libraries read (AVI
// with Cinepak, MS Video 1, MJPEG, Indeo or raw frames; MPEG-1 and MPEG-2; WMV; MP4). Frames come one after
// another with their presentation time; the current one is scaled on demand into a 24-bit picture in the
// engine's layout (blue-green-red, rows bottom-up). The sound track is read by MediaAudioStream
// (sound/MediaDecoder.h) on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qandor {

// The error of a file that holds no picture stream (a sound file, say).
inline constexpr const char* kNoVideoStream = "no video stream";

class VideoDecoder {
 public:
  // Null, with a one-line reason, when the file has no picture stream that
  // FFmpeg decodes (kMediaModuleMissing without the media module).
  static std::unique_ptr<VideoDecoder> Open(const std::string& path, std::string& error);
  // The same for bytes in memory, which must outlive the decoder.
  static std::unique_ptr<VideoDecoder> OpenMemory(const uint8_t* data, size_t size, std::string& error);
  VideoDecoder() = default;
  virtual ~VideoDecoder() = default;
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Decodes the next frame, which becomes the current one. False at the end
  // of the stream (the last frame stays current), and when the stream breaks
  // off or too many of its packets are damaged (Error() then says why).
  virtual bool NextFrame() = 0;
  // The current frame's presentation time, in milliseconds from the start of
  // the file, and how long it stays (until the next frame is due).
  virtual int64_t FrameTimeMs() const = 0;
  virtual int64_t FrameDurationMs() const = 0;
  // The current frame's size as decoded.
  virtual int FrameWidth() const = 0;
  virtual int FrameHeight() const = 0;

  // Scales the current frame to `width` x `height` and copies the part of it
  // that lies inside the target picture (targetWidth x targetHeight, the
  // engine's layout, `stride` bytes a row), top-left corner on top-left
  // corner. False when the frame cannot be converted.
  virtual bool ScaleFrame(int width, int height, uint8_t* target, int targetWidth, int targetHeight,
                          int stride) = 0;

  // Why decoding ended early; empty while all went well.
  virtual const std::string& Error() const = 0;
};

}  // namespace qandor
