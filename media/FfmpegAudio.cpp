/*
 * Decodes sound to interleaved 16-bit stereo at kAudioRate, either as a stream read from a file or
 * as one whole block of PCM. Both ways build their resampler with MakeResampler and append through
 * Convert. In the stream, Read hands out frames from a pending buffer and calls Refill when it is
 * empty; Refill takes decoded frames and feeds the decoder packets when it asks for more. Rewind
 * seeks to the start and discards what the decoder, resampler and buffer still hold.
 */
#include "media/MediaInput.h"
#include "media/MediaParts.h"
#include "platform/Bytes.h"
#include "sound/MediaDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace qandor {
namespace {

// Real sound is sampled between 1 kHz and 384 kHz. A damaged header that
// claims a rate far outside makes the resampler's filter, and its work per
// sample, grow with the ratio to kAudioRate: such a stream is refused.
bool PlausibleSampleRate(int rate) { return rate >= 1000 && rate <= 384000; }

// Returns an initialised resampler that the caller must free, or null. It works on its own copy of
// the layout, so the caller keeps ownership of inLayout.
SwrContext* MakeResampler(const AVChannelLayout* inLayout, AVSampleFormat inFormat, int inRate) {
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  SwrContext* swr = nullptr;
  AVChannelLayout input{};
  if (av_channel_layout_copy(&input, inLayout) < 0) return nullptr;
  int rc =
      swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &input, inFormat, inRate, 0, nullptr);
  int inputChannels = input.nb_channels;
  av_channel_layout_uninit(&input);
  if (rc < 0) return nullptr;
  if (inputChannels == 1) {
    // Mono plays at full level on both sides (not the -3 dB of a centre
    // speaker spread over two).
    const double both[2] = {1.0, 1.0};
    // The matrix has one coefficient per output side for the single input, hence the stride of 1.
    // It must be set before swr_init, which would otherwise build the default mix.
    swr_set_matrix(swr, both, 1);
  }
  if (swr_init(swr) < 0) {
    swr_free(&swr);
    return nullptr;
  }
  return swr;
}

// Appends converted frames to `out`.
bool Convert(SwrContext* swr, const uint8_t** in, int inFrames, std::vector<int16_t>& out) {
  if (!swr) return false;
  // This is an upper bound that includes samples the resampler already holds, so the buffer is
  // grown to it and trimmed afterwards. With room for 1000 frames and 940 delivered, `out` grows
  // by 2000 samples and ends up 1880 longer. A null input with 0 frames flushes what is held.
  int room = swr_get_out_samples(swr, inFrames);
  if (room < 0) return false;
  if (room == 0) return true;
  size_t old = out.size();
  out.resize(old + 2 * static_cast<size_t>(room));
  uint8_t* dst = reinterpret_cast<uint8_t*>(out.data() + old);
  int got = swr_convert(swr, &dst, room, in, inFrames);
  if (got < 0) {
    // A failed conversion leaves `out` as it was before the call.
    out.resize(old);
    return false;
  }
  out.resize(old + 2 * static_cast<size_t>(got));
  return true;
}

// Owns the FFmpeg objects of one open file. The free functions accept null members, so an open
// that stops halfway is cleaned up by the destructor too.
struct AudioDecoding {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int streamIndex = -1;
  std::vector<int16_t> pending;  // converted frames not yet read
  // Counts single samples, so it moves by two per stereo frame.
  size_t pendingAt = 0;          // in samples
  bool finished = false;
  // What the resampler converts from. Kept here, not read from the codec
  // context: a decoder updates that context itself when the stream changes
  // its channels or rate, so it cannot tell that the resampler is stale.
  AVChannelLayout inLayout{};
  AVSampleFormat inFormat = AV_SAMPLE_FMT_NONE;
  int inRate = 0;

  ~AudioDecoding() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&swr);
    av_channel_layout_uninit(&inLayout);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  bool Matches(const AVFrame& f) const {
    return f.sample_rate == inRate && f.format == inFormat && f.ch_layout.nb_channels == inLayout.nb_channels;
  }

  // A new resampler from the given input; false when it cannot convert.
  bool Reconfigure(const AVChannelLayout& layout, AVSampleFormat sampleFormat, int rate) {
    // The old state goes first, so `layout` must not refer to inLayout itself; Rewind passes a
    // copy for this reason. After a failure swr is null, and Convert then returns false.
    swr_free(&swr);
    av_channel_layout_uninit(&inLayout);
    if (layout.nb_channels <= 0 || !PlausibleSampleRate(rate)) return false;
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      // An unspecified order gives only a channel count and no speaker positions; the default
      // layout for that count stands in, stereo for 2.
      av_channel_layout_default(&inLayout, layout.nb_channels);
    } else if (av_channel_layout_copy(&inLayout, &layout) < 0) {
      return false;
    }
    inFormat = sampleFormat;
    inRate = rate;
    swr = MakeResampler(&inLayout, inFormat, inRate);
    return swr != nullptr;
  }
};

class FfmpegAudioStream final : public MediaAudioStream {
 public:
  explicit FfmpegAudioStream(std::unique_ptr<AudioDecoding> impl) : impl_(std::move(impl)) {}

  size_t Read(int16_t* out, size_t frames) override;
  bool Rewind() override;
  const std::string& DecodeError() const override { return decodeError_; }

 private:
  bool Refill();

  std::unique_ptr<AudioDecoding> impl_;
  std::string decodeError_;
};

}  // namespace

std::unique_ptr<MediaAudioStream> OpenFfmpegAudio(const std::string& path, std::string& error) {
  // Problems reach the player as our own one line per file, not as FFmpeg's.
  av_log_set_level(AV_LOG_FATAL);
  auto impl = std::make_unique<AudioDecoding>();
  int rc = OpenMediaInput(path, &impl->format);
  if (rc < 0) {
    error = AvErrorText(rc);
    return nullptr;
  }
  if ((rc = avformat_find_stream_info(impl->format, nullptr)) < 0) {
    error = AvErrorText(rc);
    return nullptr;
  }
  const AVCodec* decoder = nullptr;
  impl->streamIndex = av_find_best_stream(impl->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (impl->streamIndex < 0 || !decoder) {
    error = "no audio stream";
    return nullptr;
  }
  impl->codec = avcodec_alloc_context3(decoder);
  if (!impl->codec) {
    error = "out of memory";
    return nullptr;
  }
  AVStream* stream = impl->format->streams[impl->streamIndex];
  if ((rc = avcodec_parameters_to_context(impl->codec, stream->codecpar)) < 0 ||
      (rc = avcodec_open2(impl->codec, decoder, nullptr)) < 0) {
    error = AvErrorText(rc);
    return nullptr;
  }
  // Checked after avcodec_open2, because opening the decoder may fill in or change these values.
  if (impl->codec->ch_layout.nb_channels <= 0) {
    error = "the audio stream has no channels";
    return nullptr;
  }
  if (!PlausibleSampleRate(impl->codec->sample_rate)) {
    error = "unsupported sample rate " + std::to_string(impl->codec->sample_rate) + " Hz";
    return nullptr;
  }
  bool converts =
      impl->Reconfigure(impl->codec->ch_layout, impl->codec->sample_fmt, impl->codec->sample_rate);
  impl->packet = av_packet_alloc();
  impl->frame = av_frame_alloc();
  if (!converts || !impl->packet || !impl->frame) {
    error = "cannot convert the audio stream";
    return nullptr;
  }
  return std::make_unique<FfmpegAudioStream>(std::move(impl));
}

// Decodes until some converted frames are pending or the file is done.
bool FfmpegAudioStream::Refill() {
  AudioDecoding& m = *impl_;
  m.pending.clear();
  m.pendingAt = 0;
  while (m.pending.empty() && !m.finished) {
    // Frames are taken out before any packet goes in: only AVERROR(EAGAIN) leads on to reading the
    // file, while the other results end the round or the stream.
    int rc = avcodec_receive_frame(m.codec, m.frame);
    if (rc == 0) {
      if (!m.Matches(*m.frame)) {
        // The stream changed its format midway: what the old resampler
        // still holds is flushed, then conversion goes on from the new one.
        Convert(m.swr, nullptr, 0, m.pending);
        if (!m.Reconfigure(m.frame->ch_layout, static_cast<AVSampleFormat>(m.frame->format),
                           m.frame->sample_rate)) {
          // Frames flushed from the old resampler just above may still be pending. Refill then
          // returns true for them, and the next call returns false because `finished` is set.
          decodeError_ = "cannot convert the audio stream";
          m.finished = true;
          break;
        }
      }
      // This may add nothing while the resampler is still collecting input; the loop then simply
      // decodes the next frame.
      Convert(m.swr, const_cast<const uint8_t**>(m.frame->extended_data), m.frame->nb_samples, m.pending);
      av_frame_unref(m.frame);
      continue;
    }
    if (rc == AVERROR_EOF) {
      Convert(m.swr, nullptr, 0, m.pending);  // what the resampler still holds
      m.finished = true;
      break;
    }
    if (rc != AVERROR(EAGAIN)) {
      decodeError_ = AvErrorText(rc);
      m.finished = true;
      break;
    }
    rc = av_read_frame(m.format, m.packet);
    if (rc < 0) {
      // A read error is recorded, but the frames already inside the decoder are still played
      // before the stream ends.
      if (rc != AVERROR_EOF) decodeError_ = AvErrorText(rc);
      // After the null packet the decoder gives its remaining frames and then AVERROR_EOF, which
      // ends the loop above.
      avcodec_send_packet(m.codec, nullptr);  // drain the decoder
      continue;
    }
    // Packets of other streams in the file, such as video, are dropped.
    if (m.packet->stream_index == m.streamIndex) {
      rc = avcodec_send_packet(m.codec, m.packet);
      // A damaged packet is skipped; the decoder goes on with the next.
      (void)rc;
    }
    av_packet_unref(m.packet);
  }
  return !m.pending.empty();
}

// Returns fewer frames than asked for only when the sound ends or fails; a failure leaves its text
// in DecodeError.
size_t FfmpegAudioStream::Read(int16_t* out, size_t frames) {
  AudioDecoding& m = *impl_;
  size_t done = 0;
  while (done < frames) {
    if (m.pendingAt >= m.pending.size() && !Refill()) break;
    // The pending count is in samples, so it is halved to frames, and a frame is 4 bytes. Asked
    // for 1024 frames with 1500 samples pending, the first pass copies 750 frames and later passes
    // the other 274.
    size_t n = std::min(frames - done, (m.pending.size() - m.pendingAt) / 2);
    std::memcpy(out + 2 * done, m.pending.data() + m.pendingAt, n * 4);
    m.pendingAt += 2 * n;
    done += n;
  }
  return done;
}

bool FfmpegAudioStream::Rewind() {
  AudioDecoding& m = *impl_;
  // If seeking in the audio stream fails, a second try seeks the whole file to any point at or
  // before time 0.
  if (av_seek_frame(m.format, m.streamIndex, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(m.format, -1, INT64_MIN, 0, 0, 0) < 0) {
    return false;
  }
  // Drops frames from before the seek and takes the decoder out of its end-of-stream state, so
  // that it accepts packets again.
  avcodec_flush_buffers(m.codec);
  AVChannelLayout layout{};
  av_channel_layout_copy(&layout, &m.inLayout);
  // A fresh resampler with the same input settings, so that the tail of the old position is not
  // heard at the start.
  bool converts = m.Reconfigure(layout, m.inFormat, m.inRate);
  av_channel_layout_uninit(&layout);
  m.pending.clear();
  m.pendingAt = 0;
  // Clearing this lets Refill decode again after the end was reached.
  m.finished = !converts;
  return converts;
}

bool ConvertPcmWithFfmpeg(const WaveChunks& format, const uint8_t* data, size_t bytes, PcmClip& out,
                          std::string& error) {
  AVSampleFormat sampleFormat;
  switch (format.bitsPerSample) {
    case 8: sampleFormat = AV_SAMPLE_FMT_U8; break;
    case 16: sampleFormat = AV_SAMPLE_FMT_S16; break;
    case 32: sampleFormat = AV_SAMPLE_FMT_S32; break;
    case 24: sampleFormat = AV_SAMPLE_FMT_S32; break;  // widened below
    default: error = "unsupported PCM sample size " + std::to_string(format.bitsPerSample); return false;
  }
  if (format.channels < 1 || format.channels > 8 ||
      !PlausibleSampleRate(static_cast<int>(std::min<uint32_t>(format.sampleRate, 1u << 30)))) {
    error = "unsupported PCM layout";
    return false;
  }
  size_t sampleBytes = format.bitsPerSample / 8;
  size_t frameBytes = sampleBytes * format.channels;
  // Rounds down, so an incomplete frame at the end of the data is ignored.
  size_t frames = bytes / frameBytes;
  std::vector<int32_t> widened;
  const uint8_t* source = data;
  if (format.bitsPerSample == 24) {
    widened.resize(frames * format.channels);
    for (size_t i = 0; i < widened.size(); ++i) {
      // Shifting puts the 24-bit sign bit into bit 31 and keeps the scale: 0x800000 becomes
      // 0x80000000, the lowest 32-bit value.
      widened[i] = static_cast<int32_t>(ReadLe24(data + 3 * i) << 8);
    }
    source = reinterpret_cast<const uint8_t*>(widened.data());
  }
  AVChannelLayout layout;
  av_channel_layout_default(&layout, format.channels);
  SwrContext* swr = MakeResampler(&layout, sampleFormat, static_cast<int>(format.sampleRate));
  av_channel_layout_uninit(&layout);
  if (!swr) {
    error = "cannot convert the PCM data";
    return false;
  }
  out.samples.clear();
  // Only an estimate to avoid regrowth, with 64 spare frames and two samples per frame; Convert
  // still sizes the vector itself.
  out.samples.reserve(
      static_cast<size_t>(2 * (static_cast<double>(frames) * kAudioRate / format.sampleRate + 64)));
  const size_t kChunk = 65536;
  // The frame size in `source`, not in `data`: 24-bit stereo takes 6 bytes per frame in the file
  // but 8 once widened.
  size_t step = (format.bitsPerSample == 24 ? 4 : sampleBytes) * format.channels;
  bool ok = true;
  for (size_t at = 0; at < frames && ok; at += kChunk) {
    const uint8_t* in = source + at * step;
    // The frame count is passed as an int, so long data goes in pieces: 150000 frames become
    // 65536, 65536 and 18928. The resampler carries its state across them, so the joins are
    // seamless.
    int n = static_cast<int>(std::min(kChunk, frames - at));
    ok = Convert(swr, &in, n, out.samples);
  }
  if (ok) ok = Convert(swr, nullptr, 0, out.samples);
  swr_free(&swr);
  if (!ok) error = "cannot convert the PCM data";
  return ok;
}

}  // namespace qandor
