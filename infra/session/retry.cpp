// Which failures are retryable, and the retry loop both transports run.
#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

#include "infra/session/internal.hpp"
#include "net/http/errors.hpp"

namespace session {

namespace {

// One generator serves the whole process. The mutex is needed because each draw advances the
// engine's state and several threads can be retrying at once.
struct Random {
  std::mutex mu;
  std::mt19937_64 engine{static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count())};
};
Random& random() {
  static Random r;
  return r;
}

// Uniform over 0 to below - 1, so below must be at least 1. RetryLoop guarantees that by refusing
// negative waits and replacing zero before it draws.
std::int64_t draw(std::int64_t below) {
  Random& r = random();
  std::lock_guard lock(r.mu);
  return std::uniform_int_distribution<std::int64_t>(0, below - 1)(r.engine);
}

std::function<void(std::chrono::nanoseconds)>& sleepObserver() {
  static std::function<void(std::chrono::nanoseconds)> observer;
  return observer;
}

}  // namespace

const std::vector<std::string>& RetryableExceptionCodes() {
  static const std::vector<std::string> codes{"Dravine_Exception_WebService_RateLimitExceeded"};
  return codes;
}

// An API error with another status still falls through to the check for a time-out raised by the
// HTTP layer.
bool isTimeout(const errs::Error& err) {
  if (const auto* api = err.As<dv::Error>()) {
    if (api->StatusCode == 408 || api->StatusCode == 504 || api->StatusCode == 599) return true;
  }
  return err.Is<net::http::TimeoutError>();
}

bool hasRetryableCode(const errs::Error& err) {
  const auto* api = err.As<dv::Error>();
  if (api == nullptr) return false;
  const auto& codes = RetryableExceptionCodes();
  // The comparison is exact, letter case included.
  return std::find(codes.begin(), codes.end(), api->Exception) != codes.end();
}

bool isRetryable(const errs::Error& err) { return isTimeout(err) || hasRetryableCode(err); }

errs::Error NegativeRetryWaitError(std::chrono::nanoseconds wait) {
  return errs::New("Invalid retry wait " + std::to_string(wait.count()) +
                   "ns: the wait between retries must not be negative");
}

void SetRetrySleepObserver(std::function<void(std::chrono::nanoseconds)> observer) {
  sleepObserver() = std::move(observer);
}

// The retries argument counts attempts, the first included: 3 allows three calls and two sleeps,
// while 1 or 0 allows a single call. A negative wait is refused before any attempt is made.
errs::Result<> RetryLoop(std::int64_t retries, std::chrono::nanoseconds wait, const Attempt& attempt) {
  if (wait < std::chrono::nanoseconds(0)) return std::unexpected(NegativeRetryWaitError(wait));
  std::int64_t n = retries;
  std::chrono::nanoseconds w = wait.count() == 0 ? std::chrono::seconds(3) : wait;
  for (;;) {
    auto result = attempt();
    if (result) return result;
    if (!isRetryable(result.error())) return result;
    if (--n <= 0) return result;
    // The increase is added to w itself, so waits build up and never shrink. From 3 s the first
    // sleep lies between 3 s and just under 4.5 s, and the next one starts from that value.
    w += std::chrono::nanoseconds(draw(w.count()) / 2);
    if (sleepObserver()) sleepObserver()(w);
    std::this_thread::sleep_for(w);
  }
}

}  // namespace session
