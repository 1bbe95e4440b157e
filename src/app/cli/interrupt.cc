#include "app/cli/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "run/run_config.h"

namespace kalvo {

namespace {

std::atomic<int> g_signal{0};
bool g_thrown = false;

// How long the run may take to end after the first interrupt: whatever it waits for (a read that
// never returns, an engine or office call that hangs), the program has ended by then.
constexpr unsigned kEndWithinSeconds = 5;

void OnInterrupt(int signal_number) {
  int expected = 0;
  if (!g_signal.compare_exchange_strong(expected, signal_number)) {
    static const char kNow[] = "\nkalvo-cli: prekinuto.\n";
    (void)!write(STDERR_FILENO, kNow, sizeof kNow - 1);
    _exit(128 + signal_number);
  }
  alarm(kEndWithinSeconds);
  CancelRunChecks();
}

// The run did not end in time after an interrupt. What it leaves (its run folder, a half-written
// report under a hidden name) is unlocked once the process is gone and swept by the next run.
void OnEndDeadline(int) {
  static const char kLate[] = "\nkalvo-cli: izvođenje nije završilo nakon prekida; program je "
                              "prekinut.\n";
  (void)!write(STDERR_FILENO, kLate, sizeof kLate - 1);
  _exit(2);
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocked read returns (EINTR) instead of waiting on.
  action.sa_flags = 0;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    sigaction(signal_number, &action, nullptr);
  }
  struct sigaction deadline {};
  deadline.sa_handler = OnEndDeadline;
  sigemptyset(&deadline.sa_mask);
  sigaction(SIGALRM, &deadline, nullptr);
  // A closed standard output (a pipe whose reader ended) fails the write instead of killing the
  // run; the run goes on to its end and its files in the log folder are complete.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

std::string SignalName(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "SIGINT (Ctrl+C)";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    default:
      return "broj " + std::to_string(signal_number);
  }
}

int InterruptSignal() { return g_signal.load(); }

void ThrowIfInterrupted() {
  const int signal_number = g_signal.load();
  if (signal_number == 0 || g_thrown) return;
  g_thrown = true;
  throw InterruptError("izvođenje je prekinuto signalom " + SignalName(signal_number));
}

}  // namespace kalvo
