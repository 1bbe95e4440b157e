// A time limit for one statement on an attachment: while armed, a background thread waits for the
// deadline and, when the statement has not ended by then, asks the engine to cancel the
// attachment's running operation (fb_cancel_raise). The statement then fails on its own thread
// with the engine's "operation was cancelled" error instead of running on. Internal to src/db.
#ifndef KALVO_DB_STATEMENT_TIMER_H_
#define KALVO_DB_STATEMENT_TIMER_H_

#include <firebird/Interface.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kalvo::fb {

// Asks every armed StatementTimer to cancel its statement now (within about 100 ms), and every
// timer armed later to cancel at once. Async-signal-safe: a signal handler may call it.
void RequestCancelAll();
// Whether RequestCancelAll has been called.
bool CancelAllRequested();
// Ends the cancel of everything for statements armed from now on (a new run after a stopped one).
void ClearCancelAll();

class StatementTimer {
 public:
  // Arms the timer for `attachment`; a zero or negative `timeout` arms nothing.
  StatementTimer(Firebird::IAttachment* attachment, std::chrono::milliseconds timeout);
  // Disarms it and waits for its thread: no cancel reaches the attachment afterwards.
  ~StatementTimer();
  StatementTimer(const StatementTimer&) = delete;
  StatementTimer& operator=(const StatementTimer&) = delete;

  // Whether the deadline passed (or RequestCancelAll came) and the cancel was sent.
  bool fired();

 private:
  Firebird::IAttachment* attachment_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_;
};

}  // namespace kalvo::fb

#endif  // KALVO_DB_STATEMENT_TIMER_H_
