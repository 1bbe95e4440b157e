#include "db/statement_timer.h"

#include <algorithm>
#include <atomic>

#include "db/firebird_api.h"

namespace kalvo::fb {

namespace {

std::atomic<bool> g_cancel_all{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

void RequestCancelAll() { g_cancel_all.store(true); }

bool CancelAllRequested() { return g_cancel_all.load(); }

void ClearCancelAll() { g_cancel_all.store(false); }

StatementTimer::StatementTimer(Firebird::IAttachment* attachment,
                               std::chrono::milliseconds timeout)
    : attachment_(attachment) {
  if (attachment_ == nullptr) return;
  // Without a limit only a cancel of everything ends the statement.
  const auto deadline = timeout.count() > 0 ? std::chrono::steady_clock::now() + timeout
                                            : std::chrono::steady_clock::time_point::max();
  thread_ = std::thread([this, deadline] {
    std::unique_lock<std::mutex> lock(mu_);
    // Wakes every 100 ms to see whether a cancel of everything was asked for.
    while (!done_ && !g_cancel_all.load()) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) break;
      cv_.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(100)));
    }
    if (done_) return;
    // Still under the lock: the statement's thread cannot disarm (and release the attachment)
    // while the cancel is on its way.
    Firebird::IStatus* status = Master()->getStatus();
    Firebird::CheckStatusWrapper wrapper(status);
    attachment_->cancelOperation(&wrapper, fb_cancel_raise);
    status->dispose();
    fired_ = true;
  });
}

StatementTimer::~StatementTimer() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    done_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

bool StatementTimer::fired() {
  std::lock_guard<std::mutex> lock(mu_);
  return fired_;
}

}  // namespace kalvo::fb
