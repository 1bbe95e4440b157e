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

void OnInterrupt(int signal_number) {
  int expected = 0;
  if (!g_signal.compare_exchange_strong(expected, signal_number)) {
    static const char kNow[] = "\nkalvo-cli: prekinuto.\n";
    (void)!write(STDERR_FILENO, kNow, sizeof kNow - 1);
    _exit(128 + signal_number);
  }
  CancelRunChecks();
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    sigaction(signal_number, &action, nullptr);
  }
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
