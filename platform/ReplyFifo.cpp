#include "platform/ReplyFifo.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace qandor {
namespace {

constexpr size_t kMaxWordBytes = 64;

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = (tmp && *tmp) ? tmp : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

ReplyFifo::ReplyFifo(const std::string& folder) {
  std::string base = folder;
  if (base.empty()) {
    std::string pattern = TempFolder() + "qandor-reply-XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    ownFolder_ = pattern;
    base = pattern + "/";
  }
  // A name of this process that is not in use yet.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate =
        base + "reply-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".fifo";
    if (mkfifo(candidate.c_str(), 0600) == 0) {
      path_ = candidate;
      break;
    }
    if (errno != EEXIST) return;
  }
  if (path_.empty()) return;
  readFd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (readFd_ >= 0) keepOpenFd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
}

ReplyFifo::~ReplyFifo() {
  // The name goes first: a program that opens it to write a late answer must
  // not find a FIFO without a reader, where its open would block for ever.
  if (!path_.empty()) unlink(path_.c_str());
  if (keepOpenFd_ >= 0) close(keepOpenFd_);
  if (readFd_ >= 0) close(readFd_);
  if (!ownFolder_.empty()) rmdir(ownFolder_.c_str());
}

std::vector<std::string> ReplyFifo::ReadWords(int ms) {
  std::vector<std::string> words;
  if (readFd_ < 0) return words;
  pollfd fd{readFd_, POLLIN, 0};
  if (poll(&fd, 1, ms) <= 0) return words;
  char buffer[256];
  ssize_t got;
  while ((got = read(readFd_, buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < got; ++i) {
      const char c = buffer[i];
      if (IsSeparator(c)) {
        if (!pending_.empty() && !dropping_) words.push_back(pending_);
        pending_.clear();
        dropping_ = false;
      } else if (pending_.size() >= kMaxWordBytes) {
        dropping_ = true;
      } else {
        pending_ += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
      }
    }
  }
  // Writes of a few bytes arrive whole, so what is pending once the pipe is
  // drained is a complete word even without a line end behind it.
  if (!pending_.empty() && !dropping_) words.push_back(pending_);
  pending_.clear();
  dropping_ = false;
  return words;
}

}  // namespace qandor
