#include "platform/ShutdownSignals.h"

#include <signal.h>

namespace qandor {

// The one piece of process-wide state: a signal can reach nothing else.
volatile sig_atomic_t shutdown_detail::pendingSignal = 0;

namespace {

using shutdown_detail::pendingSignal;

constexpr int kShutdownSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void NoteShutdownSignal(int signal) { pendingSignal = signal; }

}  // namespace

void InstallShutdownSignalHandlers() {
  pendingSignal = 0;
  struct sigaction action = {};
  action.sa_handler = NoteShutdownSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking read returns EINTR and its loop sees the note.
  action.sa_flags = SA_RESETHAND;
  for (int signal : kShutdownSignals) {
    struct sigaction old = {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

void RestoreShutdownSignalDefaults() {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : kShutdownSignals) {
    struct sigaction old = {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler != NoteShutdownSignal) continue;
    sigaction(signal, &action, nullptr);
  }
}

int PendingShutdownSignal() { return pendingSignal; }

int TakePendingShutdownSignal() {
  int signal = pendingSignal;
  pendingSignal = 0;
  return signal;
}

}  // namespace qandor
