// End-to-end runs with one-time refresh tokens: concurrent runs share one refresh, and a refreshed pair
// outlives an interrupt, in the core and in a built-in plug-in.
#include <signal.h>
#include <sys/wait.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "e2e/catalog_fixture.hpp"
#include "support/process_ends.hpp"
#include "support/run_process.hpp"

namespace token_rotation_e2e {
namespace {

using resource_e2e::JSONReply;
using resource_e2e::json;
using test_support::RecordedRequest;
using test_support::Reply;

// A fake identity service that takes each refresh token once and hands out numbered pairs, and a
// service that takes only the access tokens it handed out.
class TokenRotation : public resource_e2e::ResourceE2E {
 protected:
  TokenRotation() {
    server_.Route("POST", "/identity/token", [this](const RecordedRequest& r) {
      std::lock_guard guard(lock_);
      const std::string offered = formValue(r.Body, "refresh_token");
      if (offered != current_ || used_.contains(offered)) {
        return JSONReply(json{{"errorCode", "VTNIM0407E"}, {"errorMessage", "Provided refresh token is invalid"}}, 400);
      }
      used_.insert(offered);
      current_ = "refresh-" + std::to_string(++issued_);
      return JSONReply(json{{"access_token", "access-" + std::to_string(issued_)},
                            {"refresh_token", current_},
                            {"token_type", "Bearer"},
                            {"expires_in", 3600}});
    });
  }

  static std::string formValue(const std::string& body, const std::string& key) {
    const std::string start = key + "=";
    for (size_t at = 0; at <= body.size();) {
      size_t end = body.find('&', at);
      if (end == std::string::npos) end = body.size();
      if (body.compare(at, start.size(), start) == 0) return body.substr(at + start.size(), end - at - start.size());
      at = end + 1;
    }
    return "";
  }

  // Whether a request carries an access token the identity service handed out.
  static bool issuedToken(const RecordedRequest& r) { return r.Header("Authorization").starts_with("Bearer access-"); }

  // Routes `path`: 401 to a token not handed out; the first request with a new token is held until
  // release() (when `hold`), the others answered with `body`.
  void serve(const std::string& path, const json& body, bool hold) {
    server_.Route("GET", path, [this, body, hold](const RecordedRequest& r) {
      if (!issuedToken(r)) return JSONReply(json{{"code", 401}, {"message", "expired"}}, 401);
      if (hold) {
        std::unique_lock guard(lock_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(guard, [this] { return released_; });
      }
      return JSONReply(body);
    });
  }
  bool waitHeld() {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, test_support::kHangLimit, [this] { return held_; });
  }
  void release() {
    std::lock_guard guard(lock_);
    released_ = true;
    changed_.notify_all();
  }

  std::string storedRefreshToken() const {
    return json::parse(cli_.ReadConfigFile("config.json"))["IAMRefreshToken"].get<std::string>();
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::string current_ = "refresh";  // the fixture's stored refresh token
  std::set<std::string> used_;
  int issued_ = 0;
  bool held_ = false;
  bool released_ = false;
};

const json kGroups = json{{"resources", json::array({json{{"id", "g1"}, {"account_id", resource_e2e::kAccountGUID},
                                                          {"name", "one"}, {"state", "ACTIVE"}, {"quota_id", "q"}}})}};
const json kEntry = catalog_e2e::EntryJSON("e1", "one", "service");

struct Road {
  const char* name;
  std::vector<std::string> args;
  const char* path;
  json body;
};
const std::vector<Road> kRoads = {
    {"core", {"resource", "groups"}, "/v1/resource_groups", kGroups},
    {"plug-in", {"catalog", "entry", "e1"}, "/api/v1/e1", kEntry},
};

TEST_F(TokenRotation, ConcurrentRunsWithAnExpiredTokenShareOneRefresh) {
  for (const auto& road : kRoads) {
    SCOPED_TRACE(road.name);
    writeConfig();
    {
      std::lock_guard guard(lock_);
      current_ = "refresh";
      used_.clear();
    }
    serve(road.path, road.body, false);
    constexpr int kRuns = 4;
    std::vector<test_support::ProcessResult> results(kRuns);
    std::vector<std::thread> runs;
    for (int i = 0; i < kRuns; ++i) runs.emplace_back([&, i] { results[i] = cli_.Run(road.args); });
    for (auto& run : runs) run.join();
    for (int i = 0; i < kRuns; ++i) EXPECT_EQ(results[i].exitCode, 0) << i << ": " << results[i].err;
    std::lock_guard guard(lock_);
    EXPECT_EQ(storedRefreshToken(), current_);  // the last pair handed out is the one kept
  }
}

// Two listings wait with their expired token (the document loaded, the refresh to come) while three
// `config` runs change the document and end; then both refresh. The fixture's document lacks most
// members: the members the listings write with their defaults are no change of theirs, so every
// writer's change is kept, and so is the refreshed pair.
TEST_F(TokenRotation, ConfigRunsBetweenTheLoadAndTheRefreshOfOthersKeepTheirChanges) {
  int waiting = 0;
  server_.Route("GET", "/v1/resource_groups", [&](const RecordedRequest& r) {
    if (issuedToken(r)) return JSONReply(kGroups);
    std::unique_lock guard(lock_);
    ++waiting;
    changed_.notify_all();
    changed_.wait(guard, [this] { return released_; });
    return JSONReply(json{{"code", 401}, {"message", "expired"}}, 401);
  });
  constexpr int kListings = 2;
  std::vector<test_support::ProcessResult> listings(kListings);
  std::vector<std::thread> runs;
  for (int i = 0; i < kListings; ++i) runs.emplace_back([&, i] { listings[i] = cli_.Run({"resource", "groups"}); });
  {
    std::unique_lock guard(lock_);
    const bool arrived = changed_.wait_for(guard, test_support::kHangLimit, [&] { return waiting == kListings; });
    EXPECT_TRUE(arrived) << waiting << " listings sent their request";
  }

  struct Option {
    std::vector<std::string> args;
    const char* key;
    json value;
    bool inCF;  // also a member of the Cloud Foundry document
  };
  const std::vector<Option> options = {
      {{"config", "--http-timeout", "77"}, "HTTPTimeout", 77, false},
      {{"config", "--locale", "de_DE"}, "Locale", "de_DE", true},
      {{"config", "--color", "false"}, "ColorEnabled", "false", true},
  };
  std::vector<test_support::ProcessResult> writers(options.size());
  std::vector<std::thread> writes;
  for (size_t i = 0; i < options.size(); ++i) writes.emplace_back([&, i] { writers[i] = cli_.Run(options[i].args); });
  for (auto& write : writes) write.join();
  release();
  for (auto& run : runs) run.join();
  for (size_t i = 0; i < options.size(); ++i) EXPECT_EQ(writers[i].exitCode, 0) << i << ": " << writers[i].err;
  for (int i = 0; i < kListings; ++i) EXPECT_EQ(listings[i].exitCode, 0) << i << ": " << listings[i].err;

  const json core = json::parse(cli_.ReadConfigFile("config.json"));
  const json cf = json::parse(cli_.ReadConfigFile(".cf/config.json"));
  for (const auto& option : options) {
    EXPECT_EQ(core[option.key], option.value) << option.key;
    if (option.inCF) {
      EXPECT_EQ(cf[option.key], option.value) << option.key;
    }
  }
  std::lock_guard guard(lock_);
  EXPECT_EQ(core["IAMRefreshToken"], current_);
  EXPECT_NE(current_, "refresh");
}

// The listing got a 401, refreshed (its refresh token is now used) and waits for the repeat's answer
// when the signal comes: the new pair is in the document after the process ended.
TEST_F(TokenRotation, ARefreshedPairOutlivesAnInterruptTerminationOrHangUp) {
  struct Signal {
    const char* name;
    int sig;
    bool toGroup;  // as the terminal sends Ctrl-C; else to the client alone
  };
  const std::vector<Signal> signals = {{"SIGINT", SIGINT, true}, {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false}};
  for (const auto& road : kRoads) {
    for (const auto& s : signals) {
      SCOPED_TRACE(std::string(road.name) + " " + s.name);
      writeConfig();
      {
        std::lock_guard guard(lock_);
        current_ = "refresh";
        used_.clear();
        held_ = released_ = false;
      }
      serve(road.path, road.body, true);
      std::vector<std::string> argv{test_support::ClientFile()};
      argv.insert(argv.end(), road.args.begin(), road.args.end());
      const pid_t pid = test_support::StartInOwnGroup(argv, cli_.Options().env);
      ASSERT_GT(pid, 0);
      const bool held = waitHeld();
      EXPECT_TRUE(held) << "the repeat never came";
      ASSERT_EQ(kill(s.toGroup ? -pid : pid, s.sig), 0);
      int status = 0;
      const bool ended = test_support::WaitEnd(pid, status);
      release();
      ASSERT_TRUE(ended) << "the client did not end";
      EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the signal ended the run";
      std::lock_guard guard(lock_);
      EXPECT_EQ(storedRefreshToken(), current_);
      EXPECT_NE(current_, "refresh");
    }
  }
}

}  // namespace
}  // namespace token_rotation_e2e
