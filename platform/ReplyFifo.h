// A named pipe through which a program started by the engine answers it.
// The FIFO lives in the engine's private work folder (mode 0700), so only the
// player's own programs can write to it; it is removed when the object ends.
#pragma once

#include <string>
#include <vector>

namespace qandor {

class ReplyFifo {
 public:
  // Makes a FIFO with a fresh name in `folder` (a path with a trailing '/');
  // with an empty folder, in a private folder of its own under $TMPDIR.
  explicit ReplyFifo(const std::string& folder);
  ~ReplyFifo();
  ReplyFifo(const ReplyFifo&) = delete;
  ReplyFifo& operator=(const ReplyFifo&) = delete;

  bool IsOpen() const { return readFd_ >= 0; }
  const std::string& Path() const { return path_; }

  // Waits at most `ms` milliseconds for bytes, then returns the words that
  // have arrived (separated by blanks or line ends), lower-cased. Never
  // blocks longer; a word longer than 64 bytes is dropped.
  std::vector<std::string> ReadWords(int ms);

 private:
  std::string ownFolder_;  // made by this object, removed with it
  std::string path_;
  int readFd_ = -1;
  int keepOpenFd_ = -1;  // our own writer, so a writer closing is not end-of-file
  std::string pending_;
  bool dropping_ = false;
};

}  // namespace qandor
