#include "db/statement_timer.h"

#include "db/firebird_api.h"

namespace kalvo::fb {

StatementTimer::StatementTimer(Firebird::IAttachment* attachment,
                               std::chrono::milliseconds timeout)
    : attachment_(attachment) {
  if (attachment_ == nullptr || timeout.count() <= 0) return;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  thread_ = std::thread([this, deadline] {
    std::unique_lock<std::mutex> lock(mu_);
    if (cv_.wait_until(lock, deadline, [this] { return done_; })) return;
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
