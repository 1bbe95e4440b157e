// Interrupting kalvo-cli (Ctrl+C, SIGTERM, a closed terminal's SIGHUP, SIGQUIT). The first of them
// asks the run to stop: the check query running is cancelled, and the run ends at its next status
// or position as a failed run (its half-done report removed, exit status 2). A run that has not
// ended 5 s later (blocked in a read, an engine or office call that does not return) is ended
// then with exit status 2. A second signal ends the program at once. SIGPIPE is ignored: a closed standard output never ends the run.
// The handlers must be installed before the database engine starts: the engine installs handlers
// of its own for both signals that keep a plain process running, and calls those found before it.
#ifndef KALVO_APP_CLI_INTERRUPT_H_
#define KALVO_APP_CLI_INTERRUPT_H_

#include <string>

#include "common/errors.h"

namespace kalvo {

// Raised into the run once an interrupt was asked for.
class InterruptError : public Error {
 public:
  using Error::Error;
  const char* TypeName() const override { return "InterruptError"; }
};

// Installs the handlers of SIGINT, SIGTERM, SIGHUP and SIGQUIT (without SA_RESTART) and of
// SIGALRM (the deadline after an interrupt), and ignores SIGPIPE.
void InstallInterruptHandlers();

// The signal's name as the run's messages show it ("SIGINT (Ctrl+C)", "SIGTERM", ...).
std::string SignalName(int signal_number);

// The signal that asked for the stop, 0 when none did.
int InterruptSignal();

// Throws InterruptError once, the first time it is called after an interrupt; later calls do
// nothing (so that the run's own clean-up is not interrupted again).
void ThrowIfInterrupted();

}  // namespace kalvo

#endif  // KALVO_APP_CLI_INTERRUPT_H_
