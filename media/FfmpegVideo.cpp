/*
 * Decodes the video stream of a file or a memory block one frame at a time, and scales the current
 * frame into a caller's bottom-up BGR picture. Opening sets up input, decoder and timing; after
 * that Next pulls frames from the decoder and calls ReadPacket when it needs more data. The
 * current frame is kept until the next one is decoded, so size, time and scaling refer to the last
 * successful Next. Damaged input is tolerated up to a limit, and what ended the video early is
 * kept as an error text.
 */
#include "media/MediaInput.h"
#include "media/MediaParts.h"
#include "video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace qandor {
namespace {

// Larger pictures are refused before anything is allocated for them.
constexpr int64_t kMaxPixels = 4096 * 4096;
// Limits the size a caller may ask Scale for, as kMaxPixels limits the coded picture.
constexpr int kMaxScaledSide = 8192;
// A stream whose packets fail this many times in a row is taken as broken.
constexpr int kMaxBadPacketsInARow = 32;
// A frame is never due later than this after the one before it: a damaged
// time stamp must not freeze the picture for hours.
constexpr int64_t kMaxFrameGapMs = 10000;
// Used when the stream states no usable frame rate; 40 ms is 25 frames a second.
constexpr int64_t kDefaultFrameMs = 40;
constexpr int kIoBufferSize = 4096;

// Holds the whole state of one open video. When reading from memory, `io` keeps a pointer to this
// object, so it must stay at one address; the decoder therefore holds it through a unique_ptr.
struct VideoDecoding {
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;  // ours when reading from memory
  AVCodecContext* codec = nullptr;
  SwsContext* sws = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;     // the current frame
  AVFrame* incoming = nullptr;  // the decoder's next one
  AVFrame* scaled = nullptr;    // top-down BGR scratch of the scaler
  int streamIndex = -1;
  AVRational timeBase{1, 1000};
  // Subtracted from time stamps before they become milliseconds.
  int64_t origin = 0;  // in the stream's time base: time 0 of the video
  int64_t frameMs = 0;
  int64_t durationMs = kDefaultFrameMs;
  int64_t lastEndMs = 0;
  int64_t declaredEndMs = -1;  // the length the file's header declares, when it does
  bool haveFrame = false;
  bool draining = false;
  bool finished = false;
  int badPackets = 0;
  std::string error;

  // Borrowed, not copied: the caller's bytes must stay valid as long as the decoder lives.
  const uint8_t* memory = nullptr;
  size_t memorySize = 0;
  size_t memoryAt = 0;

  ~VideoDecoding() {
    av_frame_free(&scaled);
    av_frame_free(&incoming);
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(sws);
    avcodec_free_context(&codec);
    // The format context still reads through `io`, so it is closed before `io` and its buffer are
    // freed.
    avformat_close_input(&format);
    if (io) {
      // FFmpeg may have replaced the buffer it was given.
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

  static int ReadMemory(void* opaque, uint8_t* buffer, int size) {
    auto* m = static_cast<VideoDecoding*>(opaque);
    size_t left = m->memorySize - m->memoryAt;
    // The end has to be reported as AVERROR_EOF; FFmpeg does not take 0 bytes as the end of the
    // data.
    if (left == 0 || size <= 0) return AVERROR_EOF;
    size_t n = std::min(left, static_cast<size_t>(size));
    std::memcpy(buffer, m->memory + m->memoryAt, n);
    m->memoryAt += n;
    return static_cast<int>(n);
  }

  static int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
    auto* m = static_cast<VideoDecoding*>(opaque);
    const auto size = static_cast<int64_t>(m->memorySize);
    // FFmpeg asks for the total size this way; the read position must not move.
    if (whence & AVSEEK_SIZE) return size;
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = static_cast<int64_t>(m->memoryAt); break;
      case SEEK_END: base = size; break;
      default: return AVERROR(EINVAL);
    }
    // Compared in this form so that base + offset cannot overflow. At position 400 of 1000,
    // SEEK_CUR accepts offsets from -400 to 600; the end itself is allowed.
    if (offset < -base || offset > size - base) return AVERROR(EINVAL);
    m->memoryAt = static_cast<size_t>(base + offset);
    return base + offset;
  }

  bool AttachMemory(const uint8_t* data, size_t size) {
    memory = data;
    memorySize = size;
    // FFmpeg may free or replace this buffer, so it must come from av_malloc. It belongs to this
    // function until avio_alloc_context succeeds, then to `io`.
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) return false;
    io = avio_alloc_context(buffer, kIoBufferSize, 0, this, ReadMemory, nullptr, SeekMemory);
    if (!io) {
      av_free(buffer);
      return false;
    }
    format = avformat_alloc_context();
    if (!format) return false;
    format->pb = io;
    return true;
  }

  int64_t ToMs(int64_t ticks) const { return av_rescale_q(ticks, timeBase, AVRational{1, 1000}); }

  bool OpenStream(const char* path, std::string& out) {
    // With a null path AttachMemory must have run first: `format` then already carries the memory
    // reader, and the empty name stands in for a path.
    int rc = OpenMediaInput(path ? path : "", &format);
    if (rc < 0) {
      out = AvErrorText(rc);
      return false;
    }
    if ((rc = avformat_find_stream_info(format, nullptr)) < 0) {
      out = AvErrorText(rc);
      return false;
    }
    const AVCodec* decoder = nullptr;
    streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (streamIndex < 0) {
      out = streamIndex == AVERROR_DECODER_NOT_FOUND ? "no decoder for its video" : kNoVideoStream;
      return false;
    }
    codec = avcodec_alloc_context3(decoder);
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    incoming = av_frame_alloc();
    scaled = av_frame_alloc();
    if (!codec || !packet || !frame || !incoming || !scaled) {
      out = "out of memory";
      return false;
    }
    AVStream* stream = format->streams[streamIndex];
    if ((rc = avcodec_parameters_to_context(codec, stream->codecpar)) < 0) {
      out = AvErrorText(rc);
      return false;
    }
    codec->thread_count = 1;
    // Set before the decoder is opened, so that it already applies to the first picture.
    codec->max_pixels = kMaxPixels;
    if ((rc = avcodec_open2(codec, decoder, nullptr)) < 0) {
      out = AvErrorText(rc);
      return false;
    }
    TakeTiming(*stream);
    return true;
  }

  void TakeTiming(const AVStream& stream) {
    if (stream.time_base.num > 0 && stream.time_base.den > 0) timeBase = stream.time_base;
    if (format->start_time != AV_NOPTS_VALUE) {
      // The container's start is in microseconds and is preferred to the stream's own, so a video
      // that begins later than the sound keeps its delay. With a 1/1000 time base, 500000 becomes
      // an origin of 500.
      origin = av_rescale_q(format->start_time, AV_TIME_BASE_Q, timeBase);
    } else if (stream.start_time != AV_NOPTS_VALUE) {
      origin = stream.start_time;
    }
    // Values beyond a quarter of the range are treated as damage; this keeps the later sums and
    // differences from overflowing.
    if (origin < INT64_MIN / 4 || origin > INT64_MAX / 4) origin = 0;
    AVRational rate = stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0 ? stream.avg_frame_rate
                                                                                     : stream.r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
      // One frame's length: 30000/1001 frames a second gives 33 ms. The clamp keeps it from being
      // 0 or longer than a second.
      durationMs = std::clamp<int64_t>(av_rescale(1000, rate.den, rate.num), 1, 1000);
    }
    // Only a length written in the header tells a cut-off file; one
    // estimated from the bit rate may be anything.
    if (format->duration_estimation_method == AVFMT_DURATION_FROM_STREAM &&
        stream.duration != AV_NOPTS_VALUE && stream.duration > 0) {
      int64_t start = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : origin;
      if (start > INT64_MIN / 4 && start < INT64_MAX / 4 && stream.duration < INT64_MAX / 4) {
        declaredEndMs = ToMs(start + stream.duration - origin);
        // An AVI cut off before its index has its stream length measured
        // from the frames that are left; the frame count in its header
        // still tells the whole length.
        if (std::strcmp(format->iformat->name, "avi") == 0 && stream.nb_frames > 0 &&
            stream.nb_frames < INT64_MAX / 4 && rate.num > 0 && rate.den > 0) {
          // 250 frames at 25 a second count as 10000 ms. The larger of the two lengths is kept.
          const int64_t counted = av_rescale(stream.nb_frames, int64_t{1000} * rate.den, rate.num);
          declaredEndMs = std::max(declaredEndMs, ToMs(start - origin) + counted);
        }
      }
    }
  }

  // The presentation time of the frame just decoded, kept in order and
  // within kMaxFrameGapMs of the one before.
  int64_t FrameTime() const {
    int64_t pts = incoming->best_effort_timestamp;
    // With the previous frame at 1000 and a duration of 40, a stamp of 900 gives 1000, while a
    // missing stamp or one of 12000 gives 1040. Before the first frame both values are 0.
    const int64_t previous = haveFrame ? frameMs : 0;
    const int64_t guess = haveFrame ? frameMs + durationMs : 0;
    if (pts == AV_NOPTS_VALUE || pts < INT64_MIN / 4 || pts > INT64_MAX / 4) return guess;
    int64_t ms = ToMs(pts - origin);
    if (ms < previous) return previous;
    if (ms > previous + kMaxFrameGapMs) return guess;
    return ms;
  }

  // Returns false when the limit is reached: 31 failures in a row are passed over, the 32nd ends
  // the video. A decoded frame resets the count in Next.
  bool NoteBadPacket() {
    if (++badPackets < kMaxBadPacketsInARow) return true;
    error = "too many damaged frames";
    finished = true;
    return false;
  }

  void Finish() {
    finished = true;
    // An earlier error is kept, as it is the more exact one. The slack allows for rounding: with
    // 40 ms frames and 10000 declared, an end at 9900 passes and one at 9899 is reported.
    if (error.empty() && declaredEndMs > 0 &&
        lastEndMs + std::max<int64_t>(durationMs / 2, 100) < declaredEndMs) {
      error = "the file ends before its declared length";
    }
  }

  bool Next() {
    while (!finished) {
      int rc = avcodec_receive_frame(codec, incoming);
      if (rc == 0) {
        if (incoming->width <= 0 || incoming->height <= 0) {
          av_frame_unref(incoming);
          continue;
        }
        // Must come before the move and before haveFrame is set, since FrameTime reads `incoming`
        // and the previous frame's time.
        frameMs = FrameTime();
        av_frame_unref(frame);
        // Hands the picture over without copying and leaves `incoming` empty for the next call.
        // The old frame is released only here, so the last picture can still be scaled after Next
        // has returned false.
        av_frame_move_ref(frame, incoming);
        haveFrame = true;
        badPackets = 0;
        lastEndMs = frameMs + durationMs;
        return true;
      }
      // Once the decoder was told the stream ended, it gives frames or ends.
      if (rc == AVERROR_EOF || draining) {
        Finish();
        break;
      }
      // AVERROR(EAGAIN) only means that the decoder wants input; other failures count as damage,
      // and reading goes on until the limit.
      if (rc != AVERROR(EAGAIN) && !NoteBadPacket()) break;
      ReadPacket();
    }
    return false;
  }

  void ReadPacket() {
    int rc = av_read_frame(format, packet);
    if (rc < 0) {
      // The error is stored now but the video goes on until the decoder is drained; Finish then
      // leaves this text in place.
      if (rc != AVERROR_EOF) error = AvErrorText(rc);
      avcodec_send_packet(codec, nullptr);  // the frames still inside come out
      draining = true;
      return;
    }
    if (packet->stream_index == streamIndex) {
      rc = avcodec_send_packet(codec, packet);
      // A damaged packet is passed over; the decoder goes on with the next.
      if (rc < 0 && rc != AVERROR(EAGAIN)) NoteBadPacket();
    }
    av_packet_unref(packet);
  }

  // Scales to width by height, then copies the part that fits into the target. Returns false
  // before the first frame, for sizes out of range, and when scaling fails.
  bool Scale(int width, int height, uint8_t* target, int targetWidth, int targetHeight, int stride) {
    if (!haveFrame || width <= 0 || height <= 0 || width > kMaxScaledSide || height > kMaxScaledSide) {
      return false;
    }
    // The scratch picture is reused while the size stays the same. av_frame_unref resets the
    // fields, so format and size are set again before the buffer is allocated.
    if (scaled->width != width || scaled->height != height) {
      av_frame_unref(scaled);
      scaled->format = AV_PIX_FMT_BGR24;
      scaled->width = width;
      scaled->height = height;
      if (av_frame_get_buffer(scaled, 32) < 0) return false;
    }
    const auto source = static_cast<AVPixelFormat>(frame->format);
    if (!sws_isSupportedInput(source)) return false;
    // Returns the same context if nothing changed, or frees it and makes a new one, so the result
    // must replace `sws`.
    sws = sws_getCachedContext(sws, frame->width, frame->height, source, width, height, AV_PIX_FMT_BGR24,
                               SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) return false;
    if (sws_scale(sws, frame->data, frame->linesize, 0, frame->height, scaled->data, scaled->linesize) <= 0) {
      return false;
    }
    const int rows = std::min(height, targetHeight);
    const size_t bytes = static_cast<size_t>(std::min(width, targetWidth)) * 3;
    for (int y = 0; y < rows; ++y) {
      std::memcpy(target + static_cast<ptrdiff_t>(targetHeight - 1 - y) * stride,
                  scaled->data[0] + static_cast<ptrdiff_t>(y) * scaled->linesize[0], bytes);
    }
    return true;
  }
};

// Passes the calls on to VideoDecoding; the frame size is 0 by 0 until the first frame has been
// decoded.
class FfmpegVideoDecoder final : public VideoDecoder {
 public:
  explicit FfmpegVideoDecoder(std::unique_ptr<VideoDecoding> impl) : impl_(std::move(impl)) {}

  bool NextFrame() override { return impl_->Next(); }
  int64_t FrameTimeMs() const override { return impl_->frameMs; }
  int64_t FrameDurationMs() const override { return impl_->durationMs; }
  int FrameWidth() const override { return impl_->haveFrame ? impl_->frame->width : 0; }
  int FrameHeight() const override { return impl_->haveFrame ? impl_->frame->height : 0; }
  bool ScaleFrame(int width, int height, uint8_t* target, int targetWidth, int targetHeight,
                  int stride) override {
    return impl_->Scale(width, height, target, targetWidth, targetHeight, stride);
  }
  const std::string& Error() const override { return impl_->error; }

 private:
  std::unique_ptr<VideoDecoding> impl_;
};

}  // namespace

std::unique_ptr<VideoDecoder> OpenFfmpegVideo(const std::string& path, std::string& error) {
  // Problems reach the player as our own one line per file, not as FFmpeg's.
  av_log_set_level(AV_LOG_FATAL);
  auto impl = std::make_unique<VideoDecoding>();
  if (!impl->OpenStream(path.c_str(), error)) return nullptr;
  return std::make_unique<FfmpegVideoDecoder>(std::move(impl));
}

// The data is read in place while decoding, so it must outlive the returned decoder.
std::unique_ptr<VideoDecoder> OpenFfmpegVideoMemory(const uint8_t* data, size_t size, std::string& error) {
  av_log_set_level(AV_LOG_FATAL);
  auto impl = std::make_unique<VideoDecoding>();
  if (!impl->AttachMemory(data, size)) {
    error = "out of memory";
    return nullptr;
  }
  if (!impl->OpenStream(nullptr, error)) return nullptr;
  return std::make_unique<FfmpegVideoDecoder>(std::move(impl));
}

}  // namespace qandor
