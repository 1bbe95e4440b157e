// A watchdog for calls into the office: while a call is armed, a background thread waits for its
// deadline and, when the call has not returned by then, runs the expiry action (which kills the
// office, so that the blocked call fails instead of hanging). The calls themselves stay on the
// caller's thread.
#ifndef KALVO_SHEETS_CALL_WATCHDOG_H_
#define KALVO_SHEETS_CALL_WATCHDOG_H_

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kalvo {

class CallWatchdog {
 public:
  // `on_expiry` runs on the watchdog's thread, at most once per armed call.
  explicit CallWatchdog(std::function<void()> on_expiry);
  ~CallWatchdog();
  CallWatchdog(const CallWatchdog&) = delete;
  CallWatchdog& operator=(const CallWatchdog&) = delete;

  // Arms the watchdog for a call that must end within `timeout`; calls do not nest.
  void Arm(std::chrono::milliseconds timeout);
  // Disarms it; returns whether the deadline had passed and the expiry action ran.
  bool Disarm();

  // Arms on construction, disarms on destruction.
  class Scope {
   public:
    Scope(CallWatchdog& dog, std::chrono::milliseconds timeout) : dog_(dog) { dog_.Arm(timeout); }
    ~Scope() { dog_.Disarm(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CallWatchdog& dog_;
  };

  // Whether the expiry action has run since construction.
  bool Expired();

 private:
  void Loop();

  std::function<void()> on_expiry_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool armed_ = false;
  bool stop_ = false;
  bool expired_ = false;
  bool fired_this_call_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
};

}  // namespace kalvo

#endif  // KALVO_SHEETS_CALL_WATCHDOG_H_
