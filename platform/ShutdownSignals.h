// SIGTERM, SIGINT and SIGHUP end a run through the normal shutdown (state
// files written, work folder removed), like a confirmed close. The handler
// only notes the signal; the engine looks at the note wherever it pumps
// messages and in the main loop, and unwinds from there. The handler is
// installed for one signal only (SA_RESETHAND): a second one while the
// shutdown hangs ends the process at once, as without the handler.
#pragma once

#include <csignal>

namespace qandor {

// Installs the handlers and forgets any earlier note. A signal that is
// ignored (a run started with nohup, or in the background) stays ignored.
void InstallShutdownSignalHandlers();
// Puts the default actions back (at the end of a run).
void RestoreShutdownSignalDefaults();
// The signal number received since the installation, or 0.
int PendingShutdownSignal();
namespace shutdown_detail {
extern volatile sig_atomic_t pendingSignal;
}
// Whether a shutdown signal is waiting: a plain read, cheap enough to ask
// before every statement.
inline bool ShutdownSignalWaiting() { return shutdown_detail::pendingSignal != 0; }
// The same, and forgets it: the engine unwinds once, and the shutdown's own
// message pumping is not cut short by the same signal.
int TakePendingShutdownSignal();
// Exit status of a run ended by a signal: 128 plus its number, as shells
// report it.
inline int SignalExitStatus(int signal) { return 128 + signal; }

}  // namespace qandor
