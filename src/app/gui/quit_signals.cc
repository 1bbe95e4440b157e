#include "app/gui/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

#include "db/working_database.h"

namespace kalvo {
namespace {

int g_pipe[2] = {-1, -1};
std::atomic<int> g_signal{0};

// How long the window may take to end after the first signal: whatever it waits for (an engine
// or office call that does not return), it has ended by then, with 128 + the signal.
constexpr unsigned kEndWithinSeconds = 10;

void OnEndDeadline(int) {
  static const char kLate[] = "\nkalvo: program nije završio nakon signala; prekinut je.\n";
  (void)!write(STDERR_FILENO, kLate, sizeof kLate - 1);
  _exit(128 + g_signal.load());
}

void OnQuitSignal(int signal_number) {
  const int saved_errno = errno;
  int expected = 0;
  if (!g_signal.compare_exchange_strong(expected, signal_number)) {
    static const char kNow[] = "\nkalvo: prekinuto.\n";
    (void)!write(STDERR_FILENO, kNow, sizeof kNow - 1);
    _exit(128 + signal_number);
  }
  alarm(kEndWithinSeconds);
  // A check query may hold the event loop for minutes: it is cancelled here, not there.
  WorkingDatabase::CancelAllChecks();
  const unsigned char byte = static_cast<unsigned char>(signal_number);
  (void)!write(g_pipe[1], &byte, 1);
  errno = saved_errno;
}

}  // namespace

bool InstallQuitSignalHandlers() {
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
  struct sigaction deadline {};
  deadline.sa_handler = OnEndDeadline;
  sigemptyset(&deadline.sa_mask);
  sigaction(SIGALRM, &deadline, nullptr);
  return true;
}

void WatchQuitSignals(QObject* context, std::function<void(int)> on_signal) {
  if (g_pipe[0] < 0) return;
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, context);
  QObject::connect(notifier, &QSocketNotifier::activated, context,
                   [on_signal = std::move(on_signal)] {
                     unsigned char byte = 0;
                     while (read(g_pipe[0], &byte, 1) == 1) on_signal(byte);
                   });
}

int QuitSignal() { return g_signal.load(); }

}  // namespace kalvo
