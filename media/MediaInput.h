// Opens a game's media file for FFmpeg's demuxers, and only that file.
// Some formats FFmpeg recognises by their bytes are lists of other files or
// addresses (playlists, concatenation lists, numbered picture sequences);
// a damaged or hostile media file must not make the game read other files
// or reach the network, so every open other than the file itself is refused.
#pragma once

#include <string>

struct AVFormatContext;

namespace qandor {

// avformat_open_input for `path` alone. *format may come in null, or made by
// the caller with its own reader (`pb`), which then stands for the file and
// `path` is only its name. On failure returns FFmpeg's negative error code
// and leaves *format null.
int OpenMediaInput(const std::string& path, AVFormatContext** format);

// FFmpeg's text for an error code.
std::string AvErrorText(int code);

}  // namespace qandor
