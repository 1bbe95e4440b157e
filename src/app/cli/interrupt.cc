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
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int InterruptSignal() { return g_signal.load(); }

void ThrowIfInterrupted() {
  const int signal_number = g_signal.load();
  if (signal_number == 0 || g_thrown) return;
  g_thrown = true;
  throw InterruptError(std::string("izvođenje je prekinuto signalom ") +
                       (signal_number == SIGINT ? "SIGINT (Ctrl+C)" : "SIGTERM"));
}

}  // namespace kalvo
