// Waiting in tests for what another process or the office does in its own time.
#ifndef KALVO_TESTS_WAIT_FOR_H_
#define KALVO_TESTS_WAIT_FOR_H_

#include <chrono>
#include <thread>

namespace kalvo::testing {

// Waits up to `seconds` for `done`, asking every 20 ms; returns its last answer.
template <typename Done>
bool WaitFor(int seconds, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace kalvo::testing

#endif  // KALVO_TESTS_WAIT_FOR_H_
