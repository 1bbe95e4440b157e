// A time limit for one statement on an attachment: while armed, the process's one watchdog thread
// waits for the deadline and, when the statement has not ended by then, asks the engine to cancel
// the attachment's running operation (fb_cancel_raise). The statement then fails on its own
// thread with the engine's "operation was cancelled" error instead of running on. Arming and
// disarming cost no thread of their own (a check phase arms hundreds). Internal to src/db.
#ifndef KALVO_DB_STATEMENT_TIMER_H_
#define KALVO_DB_STATEMENT_TIMER_H_

#include <firebird/Interface.h>

#include <chrono>

namespace kalvo::fb {

// Asks every armed StatementTimer to cancel its statement now (within about 100 ms), and every
// timer armed later to cancel at once. Async-signal-safe: a signal handler may call it.
void RequestCancelAll() noexcept;
// Whether RequestCancelAll has been called.
bool CancelAllRequested();
// Ends the cancel of everything for statements armed from now on (a new run after a stopped one).
void ClearCancelAll();

// Clears a cancel that is pending on `attachment` (one that reached the statement after its last
// look at cancels), so that the attachment's next operation does not fail with it. Never throws.
void ClearPendingCancel(Firebird::IAttachment* attachment);

class StatementTimer {
 public:
  // Arms the timer for `attachment`; without a positive `timeout` only RequestCancelAll fires it.
  // A null attachment arms nothing.
  StatementTimer(Firebird::IAttachment* attachment, std::chrono::milliseconds timeout);
  // Disarms it (see Disarm).
  ~StatementTimer();
  StatementTimer(const StatementTimer&) = delete;
  StatementTimer& operator=(const StatementTimer&) = delete;

  // Disarms the timer; no cancel reaches the attachment afterwards (the watchdog sends one only
  // while it holds the lock this takes). Then says whether the deadline passed (or
  // RequestCancelAll came) and the cancel was sent; a cancel sent just as the statement ended may
  // be pending on the attachment, which the caller clears (ClearPendingCancel). Later calls give
  // the same answer.
  bool Disarm();

  struct Entry {
    Firebird::IAttachment* attachment = nullptr;
    std::chrono::steady_clock::time_point deadline;
    bool armed = false;
    bool fired = false;
  };

 private:
  Entry entry_;
};

}  // namespace kalvo::fb

#endif  // KALVO_DB_STATEMENT_TIMER_H_
