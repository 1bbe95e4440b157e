// Ending the window program on SIGINT, SIGTERM and SIGHUP. The handlers are installed first thing
// in main(), before the database engine (which installs handlers of its own for SIGINT and SIGTERM
// and calls those it finds) and the office start. A handler cancels the running check query and
// writes the signal's number into a pipe; the window reads it in its event loop, cancels the run
// as "Prekini" does and closes. A window that has not ended 10 s after the first signal (an engine
// or office call that does not return) is ended then with 128 + the signal. A second signal ends
// the program at once.
#ifndef KALVO_APP_GUI_QUIT_SIGNALS_H_
#define KALVO_APP_GUI_QUIT_SIGNALS_H_

#include <functional>

class QObject;

namespace kalvo {

// Creates the pipe and installs the three handlers and that of SIGALRM (the deadline). False when the pipe cannot be made (the
// signals then keep their default action).
bool InstallQuitSignalHandlers();

// Calls `on_signal(signal_number)` in the event loop of `context`'s thread for every signal the
// handlers caught (also one caught before this call). Needs a QCoreApplication.
void WatchQuitSignals(QObject* context, std::function<void(int)> on_signal);

// The signal that asked the program to end, 0 when none did.
int QuitSignal();

}  // namespace kalvo

#endif  // KALVO_APP_GUI_QUIT_SIGNALS_H_
