/*
 * Implements the watchdog thread. The constructor starts Loop, which sleeps until Arm sets a
 * deadline, then waits for that deadline. If the call is still armed when it arrives, Loop marks
 * it fired and runs the expiry action with the mutex released. Disarm reports the per-call flag,
 * and the destructor sets stop_ and joins.
 */
#include "sheets/call_watchdog.h"

namespace kalvo {

// thread_ is declared last, so every other field is initialised before Loop starts running.
CallWatchdog::CallWatchdog(std::function<void()> on_expiry)
    : on_expiry_(std::move(on_expiry)), thread_([this] { Loop(); }) {}

CallWatchdog::~CallWatchdog() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void CallWatchdog::Arm(std::chrono::milliseconds timeout) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    armed_ = true;
    fired_this_call_ = false;
    deadline_ = std::chrono::steady_clock::now() + timeout;
  }
  cv_.notify_all();
}

bool CallWatchdog::Disarm() {
  std::lock_guard<std::mutex> lock(mu_);
  armed_ = false;
  return fired_this_call_;
}

bool CallWatchdog::Expired() {
  std::lock_guard<std::mutex> lock(mu_);
  return expired_;
}

void CallWatchdog::Loop() {
  std::unique_lock<std::mutex> lock(mu_);
  while (!stop_) {
    if (!armed_) {
      cv_.wait(lock);
      continue;
    }
    // Arm's notify or a spurious wakeup can end the wait early, so the armed_ and clock checks
    // keep a disarmed or re-armed call from firing.
    if (cv_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ && !stop_ &&
        std::chrono::steady_clock::now() >= deadline_) {
      armed_ = false;
      fired_this_call_ = true;
      expired_ = true;
      // Unlocking lets Disarm and Expired return while the expiry action runs instead of blocking
      // on it.
      lock.unlock();
      on_expiry_();
      lock.lock();
    }
  }
}

}  // namespace kalvo
