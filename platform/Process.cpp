#include "platform/Process.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace qandor {

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

namespace {

// Everything exec needs is prepared before fork, so the child only calls
// async-signal-safe functions (the engine may have other threads).
struct ExecRequest {
  std::vector<std::string> environment;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

ExecRequest PrepareExec(const std::vector<std::string>& argv,
                        const std::vector<std::string>& extraEnvironment) {
  ExecRequest request;
  for (char** e = environ; e && *e; ++e) {
    bool replaced = false;
    for (const std::string& extra : extraEnvironment) {
      const size_t nameLength = extra.find('=') + 1;
      if (std::strncmp(*e, extra.c_str(), nameLength) == 0) replaced = true;
    }
    if (!replaced) request.environment.emplace_back(*e);
  }
  for (const std::string& extra : extraEnvironment) request.environment.push_back(extra);
  for (const std::string& a : argv) request.argv.push_back(const_cast<char*>(a.c_str()));
  request.argv.push_back(nullptr);
  for (std::string& e : request.environment) request.envp.push_back(e.data());
  request.envp.push_back(nullptr);
  return request;
}

}  // namespace

bool StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment) {
  if (argv.empty() || argv[0].empty()) return false;
  ExecRequest request = PrepareExec(argv, extraEnvironment);

  // The grandchild reports a failed exec through this pipe; a successful exec
  // closes it (close-on-exec), so the parent reads end-of-file.
  int status[2];
  if (pipe2(status, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(status[0]);
    close(status[1]);
    return false;
  }
  if (child == 0) {
    // The intermediate child exits at once; the program is re-parented and
    // never becomes our zombie.
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      close(status[0]);
      execvpe(request.argv[0], request.argv.data(), request.envp.data());
      const int error = errno;
      ssize_t ignored = write(status[1], &error, sizeof error);
      (void)ignored;
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(status[1]);
  int childStatus = 0;
  while (waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  do {
    got = read(status[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(status[0]);
  const bool forked = WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0;
  return forked && got == 0;
}

}  // namespace qandor
