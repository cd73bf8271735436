// A token refresh under the document's lock: a pair another run stored is taken, a refreshed pair is
// written before the refresh returns.
#include <nlohmann/json.hpp>

#include "config_fixture.hpp"
#include "configuration/saves.hpp"

namespace {

using core_config_test::ConfigFixture;
using core_config_test::ReadFile;
using core_config_test::WriteFile;

class TokenRefresh : public ConfigFixture {
 protected:
  void SetUp() override {
    configuration::DeferSaves(true);  // as in a run: the refreshed pair does not wait for the flush
    auto login = open();
    login->SetIAMToken("Bearer t0");
    login->SetIAMRefreshToken("r0");
    login->CFConfig()->SetUAAToken("bearer u0");
    login->CFConfig()->SetUAARefreshToken("ur0");
    configuration::FlushSaves();
  }
  void TearDown() override { configuration::DeferSaves(false); }

  nlohmann::json core() const { return nlohmann::json::parse(ReadFile(corePath())); }

  // A token service that hands out `pair` and counts the refresh tokens it was asked with.
  core_config::TokenRefresher service(core_config::TokenPair pair, std::vector<std::string>& asked,
                                      std::function<void()> meanwhile = {}) {
    return core_config::TokenRefresher{
        .Refresh = [pair, &asked, meanwhile](const std::string& refreshToken) -> errs::Result<core_config::TokenPair> {
          asked.push_back(refreshToken);
          if (meanwhile) meanwhile();
          if (pair.RefreshToken.empty()) return errs::Fail(errs::Make<refused>());
          return pair;
        },
        .Refused = [](const errs::Error& err) { return err.As<refused>() != nullptr; },
    };
  }

  struct refused : errs::ErrorBase {
    std::string Error() const override { return "refused"; }
  };
};

TEST_F(TokenRefresh, ThePairOfTheFirstRefreshIsStoredAtOnceAndTakenByTheOtherRuns) {
  auto first = open();
  auto second = open();
  EXPECT_EQ(first->IAMRefreshToken(), "r0");  // both runs hold the same one-time refresh token
  EXPECT_EQ(second->IAMRefreshToken(), "r0");
  first->SetLocale("fr_FR");  // a change that waits for the flush

  std::vector<std::string> asked;
  auto refreshed = first->RefreshIAMTokens(service({"Bearer t1", "r1"}, asked));
  ASSERT_TRUE(refreshed) << refreshed.error().Text();
  EXPECT_EQ(refreshed->Token, "Bearer t1");
  EXPECT_EQ(core()["IAMRefreshToken"], "r1");  // on disk before the refresh returned
  EXPECT_EQ(core()["IAMToken"], "Bearer t1");
  EXPECT_EQ(core()["Locale"], "fr_FR");  // the waiting change went with it

  auto taken = second->RefreshIAMTokens(service({"Bearer t2", "r2"}, asked));
  ASSERT_TRUE(taken) << taken.error().Text();
  EXPECT_EQ(taken->Token, "Bearer t1");
  EXPECT_EQ(second->IAMRefreshToken(), "r1");
  EXPECT_EQ(asked, std::vector<std::string>{"r0"});  // the used token was not sent again

  // A later run's pair is not undone by the second run's end.
  ASSERT_TRUE(open()->RefreshIAMTokens(service({"Bearer t3", "r3"}, asked)));
  second->SetColorEnabled("false");
  configuration::FlushSaves();
  EXPECT_EQ(core()["IAMRefreshToken"], "r3");
  EXPECT_EQ(core()["ColorEnabled"], "false");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(TokenRefresh, ARefusedRefreshReadsTheStoredPairOnceMore) {
  struct Case {
    const char* name;
    const char* storedMeanwhile;  // by a writer that takes no lock for its refresh; nothing when none
    bool ok;
  };
  const std::vector<Case> cases = {
      {"a newer pair was stored meanwhile", "r9", true},
      {"nothing newer", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto run = open();
    std::vector<std::string> asked;
    auto meanwhile = [&] {
      if (c.storedMeanwhile == nullptr) return;
      auto doc = core();
      doc["IAMToken"] = "Bearer t9";
      doc["IAMRefreshToken"] = c.storedMeanwhile;
      WriteFile(corePath(), doc.dump());
    };
    auto result = run->RefreshIAMTokens(service({}, asked, meanwhile));
    EXPECT_EQ(asked, std::vector<std::string>{"r0"});
    ASSERT_EQ(result.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(result->Token, "Bearer t9");
      EXPECT_EQ(run->IAMToken(), "Bearer t9");
    } else {
      EXPECT_EQ(result.error().Text(), "refused");
      EXPECT_EQ(core()["IAMRefreshToken"], "r0");
    }
  }
  EXPECT_TRUE(errors_.empty());
}

// Two runs over a document written without most members; the second's change waits (a full write)
// while the first saves, and then goes with the second's token pair. The second's save carries its
// own changes only: no default over the first's change, the repository lists merged entry by entry.
TEST_F(TokenRefresh, ASaveWithTokensOnADocumentLackingMembersKeepsAnotherRunsChanges) {
  enum class Pair { none, refreshed, set };  // how the second run stores a pair
  struct Case {
    const char* name;
    Pair pair;
  };
  const std::vector<Case> cases = {
      {"a full write alone", Pair::none}, {"a refresh", Pair::refreshed}, {"token setters", Pair::set}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(corePath(), R"({"IAMToken": "Bearer t0", "IAMRefreshToken": "r0", "PluginRepos": [{"Name": "a", "URL": "https://a.test"}]})");
    auto first = open();
    auto second = open();
    EXPECT_EQ(first->IAMRefreshToken(), "r0");  // both runs have loaded the document
    EXPECT_EQ(second->IAMRefreshToken(), "r0");
    first->SetHTTPTimeout(77);
    first->UnsetPluginRepo("a");
    first->SetPluginRepo({"b", "https://b.test"});
    configuration::FlushSaves();

    second->SetPluginRepo({"c", "https://c.test"});
    std::vector<std::string> asked;
    if (c.pair == Pair::refreshed) {
      ASSERT_TRUE(second->RefreshIAMTokens(service({"Bearer t1", "r1"}, asked)));
    } else if (c.pair == Pair::set) {
      second->SetIAMToken("Bearer t1");
      second->SetIAMRefreshToken("r1");
    }
    configuration::FlushSaves();

    const auto doc = core();
    EXPECT_EQ(doc["HTTPTimeout"], 77);
    EXPECT_EQ(doc["IAMRefreshToken"], c.pair == Pair::none ? "r0" : "r1");
    std::vector<std::string> names;
    for (const auto& repo : doc["PluginRepos"]) names.push_back(repo["Name"].get<std::string>());
    EXPECT_EQ(names, (std::vector<std::string>{"b", "c"}));
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(TokenRefresh, TheUAAPairFollowsTheSameRule) {
  auto first = open()->CFConfig();
  auto second = open()->CFConfig();
  EXPECT_EQ(first->UAARefreshToken(), "ur0");  // both runs have loaded the document
  EXPECT_EQ(second->UAARefreshToken(), "ur0");
  std::vector<std::string> asked;
  ASSERT_TRUE(first->RefreshUAATokens(service({"bearer u1", "ur1"}, asked)));
  auto taken = second->RefreshUAATokens(service({"bearer u2", "ur2"}, asked));
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->Token, "bearer u1");
  EXPECT_EQ(asked, std::vector<std::string>{"ur0"});
  EXPECT_EQ(nlohmann::json::parse(ReadFile(cfPath()))["RefreshToken"], "ur1");
}

}  // namespace
