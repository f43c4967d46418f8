// The picture stream of a video through FFmpeg (libavformat, libavcodec,
// libswscale): every container and codec the libraries read (AVI with
// Cinepak, MS Video 1, MJPEG, Indeo or raw frames; MPEG-1 and MPEG-2; WMV;
// MP4). Frames come one after another with their presentation time; the
// current one is scaled on demand into a 24-bit picture in the engine's
// layout (blue-green-red, rows bottom-up). The sound track is read by
// MediaAudioStream (sound/MediaDecoder.h) on its own.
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
  // FFmpeg decodes.
  static std::unique_ptr<VideoDecoder> Open(const std::string& path, std::string& error);
  // The same for bytes in memory, which must outlive the decoder.
  static std::unique_ptr<VideoDecoder> OpenMemory(const uint8_t* data, size_t size, std::string& error);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Decodes the next frame, which becomes the current one. False at the end
  // of the stream (the last frame stays current), and when the stream breaks
  // off or too many of its packets are damaged (Error() then says why).
  bool NextFrame();
  // The current frame's presentation time, in milliseconds from the start of
  // the file, and how long it stays (until the next frame is due).
  int64_t FrameTimeMs() const;
  int64_t FrameDurationMs() const;
  // The current frame's size as decoded.
  int FrameWidth() const;
  int FrameHeight() const;

  // Scales the current frame to `width` x `height` and copies the part of it
  // that lies inside the target picture (targetWidth x targetHeight, the
  // engine's layout, `stride` bytes a row), top-left corner on top-left
  // corner. False when the frame cannot be converted.
  bool ScaleFrame(int width, int height, uint8_t* target, int targetWidth, int targetHeight,
                  int stride);

  // Why decoding ended early; empty while all went well.
  const std::string& Error() const;

  struct Impl;

 private:
  explicit VideoDecoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace qandor
