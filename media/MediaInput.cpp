#include "media/MediaInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <cstring>

namespace qandor {
namespace {

struct AllowedFile {
  std::string path;
  bool opened = false;
};

// The demuxer's only way to open files: the game's file once, nothing else.
int OpenOnlyTheGameFile(AVFormatContext* format, AVIOContext** pb, const char* url, int flags,
                        AVDictionary** options) {
  auto* allowed = static_cast<AllowedFile*>(format->opaque);
  if (!allowed || allowed->opened || !url || allowed->path != url || (flags & AVIO_FLAG_WRITE)) {
    return AVERROR(EPERM);
  }
  allowed->opened = true;
  return avio_open2(pb, url, flags, &format->interrupt_callback, options);
}

// Demuxers that read other files or addresses named inside the file.
bool NamesOtherInputs(const char* name) {
  static const char* const kLists[] = {"concat",   "hls",        "dash", "imf", "image2",
                                       "sdp",      "rtp",        "rtsp", "sap", "webm_dash_manifest",
                                       "avisynth", "vapoursynth"};
  for (const char* list : kLists) {
    if (std::strcmp(name, list) == 0) return true;
  }
  return false;
}

// Every demuxer of this FFmpeg but those. The whitelist also binds the
// inner inputs a demuxer opens on its own, which the open callback does not.
const std::string& AllowedDemuxers() {
  static const std::string allowed = [] {
    std::string names;
    void* at = nullptr;
    while (const AVInputFormat* demuxer = av_demuxer_iterate(&at)) {
      if (NamesOtherInputs(demuxer->name)) continue;
      if (!names.empty()) names += ',';
      names += demuxer->name;
    }
    return names;
  }();
  return allowed;
}

}  // namespace

std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

int OpenMediaInput(const std::string& path, AVFormatContext** format) {
  if (!*format) *format = avformat_alloc_context();
  if (!*format) return AVERROR(ENOMEM);
  // With the caller's own reader the game's file is already open.
  AllowedFile allowed{path, (*format)->pb != nullptr};
  (*format)->opaque = &allowed;
  (*format)->io_open = OpenOnlyTheGameFile;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", AllowedDemuxers().c_str(), 0);
  // On failure avformat_open_input frees the context and nulls *format.
  int rc = avformat_open_input(format, path.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (rc >= 0) (*format)->opaque = nullptr;  // `allowed` dies here; no further opens
  return rc;
}

}  // namespace qandor
