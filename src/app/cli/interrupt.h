// Interrupting kalvo-cli (Ctrl+C, SIGTERM). The first SIGINT or SIGTERM asks the run to stop: the
// check query running is cancelled, and the run ends at its next status or position as a failed
// run (its half-done report removed, exit status 2). A second one ends the program at once.
// The handlers must be installed before the database engine starts: the engine installs handlers
// of its own for both signals that keep a plain process running, and calls those found before it.
#ifndef KALVO_APP_CLI_INTERRUPT_H_
#define KALVO_APP_CLI_INTERRUPT_H_

#include "common/errors.h"

namespace kalvo {

// Raised into the run once an interrupt was asked for.
class InterruptError : public Error {
 public:
  using Error::Error;
  const char* TypeName() const override { return "InterruptError"; }
};

// Installs the SIGINT and SIGTERM handlers.
void InstallInterruptHandlers();

// The signal that asked for the stop, 0 when none did.
int InterruptSignal();

// Throws InterruptError once, the first time it is called after an interrupt; later calls do
// nothing (so that the run's own clean-up is not interrupted again).
void ThrowIfInterrupted();

}  // namespace kalvo

#endif  // KALVO_APP_CLI_INTERRUPT_H_
