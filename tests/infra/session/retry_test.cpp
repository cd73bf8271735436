// Which failures are retried, and how often and how long the loop waits.
#include <gtest/gtest.h>

#include "infra/session/internal.hpp"
#include "net/http/errors.hpp"

namespace session {
namespace {

using namespace std::chrono_literals;

// Hand-made errors go to the timeout and retry checks and to RetryLoop, with no server involved.
// The loop tests count how often the callback runs and read the waits through a sleep observer
// that is set outside the loop's arguments, so it has to be in place before the loop starts and
// removed afterwards.
errs::Error api(int status, std::string exception = "") { return dv::MakeError(status, std::move(exception), "m"); }

TEST(Retry, Classification) {
  struct Case {
    errs::Error err;
    bool timeout, retryable;
  };
  // The exception name has to match exactly: the same name with one trailing underscore is not
  // retried. A rate limit is retryable without being a timeout, while status 503 is neither.
  const Case cases[] = {
      {api(408), true, true},
      {api(504), true, true},
      {api(599), true, true},
      {api(503), false, false},
      {api(500, "Dravine_Exception_WebService_RateLimitExceeded"), false, true},
      {api(500, "Dravine_Exception_WebService_RateLimitExceeded_"), false, false},
      {errs::Make<net::http::TimeoutError>("i/o timeout"), true, true},
      {errs::Wrap("Post \"u\": ", errs::Make<net::http::TimeoutError>("i/o timeout")), true, true},
      {errs::New("connection refused"), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isTimeout(c.err), c.timeout) << c.err.Text();
    EXPECT_EQ(isRetryable(c.err), c.retryable) << c.err.Text();
  }
}

struct Recorder {
  std::vector<std::chrono::nanoseconds> waits;
  Recorder() {
    // The callback holds this recorder's address, so the recorder must stay in place until its
    // destructor removes the observer.
    SetRetrySleepObserver([this](std::chrono::nanoseconds w) { waits.push_back(w); });
  }
  ~Recorder() { SetRetrySleepObserver(nullptr); }
};

TEST(Retry, LoopCountsAttemptsAndLengthensWaits) {
  struct Case {
    std::int64_t retries;
    errs::Error err;
    int attempts;
  };
  // The first number is the total of attempts, not of extra ones: 2 with status 599 gives two
  // calls and one wait. An error that is not retryable ends the loop after one call.
  const Case cases[] = {
      {2, api(599), 2}, {4, api(408), 4},          {3, api(500, "Dravine_Exception_WebService_RateLimitExceeded"), 3},
      {3, api(503), 1}, {3, api(500, "Other"), 1},
  };
  for (const auto& c : cases) {
    Recorder rec;
    int attempts = 0;
    auto result = RetryLoop(c.retries, 2ms, [&]() -> errs::Result<> {
      ++attempts;
      return std::unexpected(c.err);
    });
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error() == c.err);  // the last attempt's error, unchanged
    EXPECT_EQ(attempts, c.attempts) << c.err.Text();
    ASSERT_EQ(rec.waits.size(), static_cast<std::size_t>(c.attempts - 1));
    // Each wait lies between the previous one and one and a half times it. From 2ms the first may
    // reach 3ms and the second 4.5ms; the added 1ns lets the upper bound itself pass.
    std::chrono::nanoseconds previous = 2ms;
    for (std::size_t i = 0; i < rec.waits.size(); ++i) {
      EXPECT_GE(rec.waits[i], previous);
      EXPECT_LT(rec.waits[i], previous * 3 / 2 + 1ns);
      previous = rec.waits[i];
    }
  }
}

TEST(Retry, SuccessAfterARetryAndRefusedNegativeWait) {
  int attempts = 0;
  auto result = RetryLoop(5, 1ms, [&]() -> errs::Result<> {
    if (++attempts < 2) return std::unexpected(api(504));
    return {};
  });
  EXPECT_TRUE(result);
  EXPECT_EQ(attempts, 2);

  attempts = 0;
  auto refused = RetryLoop(3, -5ns, [&]() -> errs::Result<> {
    ++attempts;
    return {};
  });
  ASSERT_FALSE(refused);
  EXPECT_EQ(attempts, 0);
  EXPECT_EQ(refused.error().Text(), "Invalid retry wait -5ns: the wait between retries must not be negative");
}

TEST(Retry, DefaultWaitIsThreeSeconds) {
  Recorder rec;
  // This replaces the observer that rec installed; rec's destructor still clears it.
  SetRetrySleepObserver([&](std::chrono::nanoseconds w) {
    rec.waits.push_back(w);
    throw std::runtime_error("stop before sleeping");  // the test does not wait 3 s
  });
  // A wait of zero selects the default, and the observer's exception leaves RetryLoop unchanged.
  EXPECT_THROW(RetryLoop(2, 0ns, []() -> errs::Result<> { return std::unexpected(api(599)); }), std::runtime_error);
  ASSERT_EQ(rec.waits.size(), 1u);
  EXPECT_GE(rec.waits[0], 3s);
  EXPECT_LT(rec.waits[0], 4500ms);
}

}  // namespace
}  // namespace session
