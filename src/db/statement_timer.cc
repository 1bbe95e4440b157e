#include "db/statement_timer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "db/firebird_api.h"

namespace kalvo::fb {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> g_cancel_all{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// How often the watchdog looks for RequestCancelAll while a timer is armed.
constexpr std::chrono::milliseconds kCancelAllPoll{100};

// The one thread that watches every armed timer. It sends a cancel only while it holds `mu_`, so
// a timer disarmed under `mu_` is never cancelled afterwards. It lives until the program ends.
class Watchdog {
 public:
  static Watchdog& Get() {
    static Watchdog* watchdog = new Watchdog();  // never destroyed: the thread runs to the end
    return *watchdog;
  }

  void Arm(StatementTimer::Entry* entry) {
    std::lock_guard<std::mutex> lock(mu_);
    entry->armed = true;
    entries_.push_back(entry);
    cv_.notify_one();
  }

  bool Disarm(StatementTimer::Entry* entry) {
    std::lock_guard<std::mutex> lock(mu_);
    if (entry->armed) {
      entry->armed = false;
      entries_.erase(std::find(entries_.begin(), entries_.end(), entry));
    }
    return entry->fired;
  }

 private:
  Watchdog() : thread_([this] { Run(); }) { thread_.detach(); }

  void Run() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
      if (entries_.empty()) {
        cv_.wait(lock);
        continue;
      }
      const Clock::time_point now = Clock::now();
      Clock::time_point wake = now + kCancelAllPoll;
      for (std::size_t i = 0; i < entries_.size();) {
        StatementTimer::Entry* entry = entries_[i];
        if (g_cancel_all.load() || now >= entry->deadline) {
          Cancel(entry->attachment);
          entry->fired = true;
          entry->armed = false;
          entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
          wake = std::min(wake, entry->deadline);
          ++i;
        }
      }
      cv_.wait_until(lock, wake);
    }
  }

  static void Cancel(Firebird::IAttachment* attachment) {
    Firebird::IStatus* status = Master()->getStatus();
    Firebird::CheckStatusWrapper wrapper(status);
    attachment->cancelOperation(&wrapper, fb_cancel_raise);
    status->dispose();
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<StatementTimer::Entry*> entries_;
  std::thread thread_;
};

}  // namespace

void RequestCancelAll() noexcept { g_cancel_all.store(true); }

bool CancelAllRequested() { return g_cancel_all.load(); }

void ClearCancelAll() { g_cancel_all.store(false); }

void ClearPendingCancel(Firebird::IAttachment* attachment) {
  if (attachment == nullptr) return;
  // Disabling cancels drops a pending one; enabling them again leaves none set.
  Firebird::IStatus* status = Master()->getStatus();
  Firebird::CheckStatusWrapper wrapper(status);
  attachment->cancelOperation(&wrapper, fb_cancel_disable);
  wrapper.clearException();
  attachment->cancelOperation(&wrapper, fb_cancel_enable);
  status->dispose();
}

StatementTimer::StatementTimer(Firebird::IAttachment* attachment,
                               std::chrono::milliseconds timeout) {
  if (attachment == nullptr) return;
  entry_.attachment = attachment;
  entry_.deadline = timeout.count() > 0 ? Clock::now() + timeout : Clock::time_point::max();
  Watchdog::Get().Arm(&entry_);
}

StatementTimer::~StatementTimer() { Disarm(); }

bool StatementTimer::Disarm() {
  if (entry_.attachment == nullptr) return false;
  return Watchdog::Get().Disarm(&entry_);
}

}  // namespace kalvo::fb
