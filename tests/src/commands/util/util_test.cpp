// Tests of the command utilities: the account-bound CRN, user lookup, deletion questions, the browser.
#include "commands/util/util.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "support/scoped_env.hpp"
#include "terminal/color.hpp"

namespace {

namespace util = commands::util;

// Checks the command utilities without a network or a browser: two fakes take the place of the
// account repository and the process launcher, answer from what a test puts in their public
// fields, and keep a record of the calls. The CRN test uses a configuration stored in a temporary
// folder. The deletion questions run on a UI built over string streams, so a test supplies the
// typed answer and reads the prompt back as text. The colour switch belongs to the whole process,
// so tests that compare plain text turn colour off first and on again at their end.
class FakeAccountRepository : public api::AccountRepository {
 public:
  // Empty means that the lookup worked and found nobody, which is a different outcome from fail.
  std::optional<models::AccountUser> user;
  // Takes precedence over user: once set, lookups fail even if a user is present.
  std::optional<errs::Error> fail;
  std::vector<std::pair<std::string, std::string>> asked;
  errs::Result<std::optional<models::AccountUser>> FindAccountUserByUserId(const std::string& accountId,
                                                                           const std::string& userId) override {
    // Recorded before fail is looked at, so failed lookups are listed too.
    asked.emplace_back(accountId, userId);
    if (fail) return errs::Fail(*fail);
    return user;
  }
  // Not used by the utilities.
  errs::Result<std::vector<models::AccountUser>> GetAccountUsers(const std::string&) override { return unused(); }
  errs::Result<std::int64_t> GetLinkedAccountID(const std::string&) override { return unused(); }
  errs::Result<> InviteUser(const std::string&, const std::string&, const models::OrganizationID&, const std::string&,
                            const std::string&, const std::string&) override {
    return unused();
  }
  errs::Result<> ReinviteUser(const std::string&, const std::string&) override { return unused(); }
  errs::Result<> RemoveAccountUser(const std::string&, const std::string&) override { return unused(); }
  errs::Result<models::Account> V1Account(const std::string&) override { return unused(); }
  errs::Result<models::Account> V1AccountOfOrigin(const std::string&, const models::AccountOrigin&) override {
    return unused();
  }
  // A listing is made of items and an error side by side, so the refusal is spelt out here instead
  // of coming from unused().
  clients::Listing<models::Account> V1Accounts() override { return {{}, errs::New("not expected")}; }
  errs::Result<std::vector<models::Account>> V1AccountsOfOrigin(const models::AccountOrigin&) override {
    return unused();
  }
  errs::Result<models::V2Account> V2Account(const std::string&) override { return unused(); }
  errs::Result<std::optional<models::V2Account>> V2AccountByOrg(const std::string&, const std::string&) override {
    return unused();
  }
  errs::Result<models::V2Account> V2AccountByOwner(const std::string&) override { return unused(); }
  clients::Listing<models::V2Account> V2Accounts() override { return {{}, errs::New("not expected")}; }
  errs::Result<std::vector<models::V2Account>> V2AccountsByOwner(const std::string&) override { return unused(); }

 private:
  // Returns only the error half of a result, which converts to errs::Result of whatever type a
  // method declares. A utility that starts calling another repository method then gets an error,
  // not invented data.
  static std::unexpected<errs::Error> unused() { return errs::Fail("not expected"); }
};

// Accepts each Start and keeps the program without creating a process. Run fails, so code that ran
// the opener instead of starting it would get an error.
class FakeLauncher : public process::Launcher {
 public:
  std::vector<process::Program> starts;
  errs::Result<int> Run(const process::Program&) override { return errs::Fail("not expected"); }
  errs::Result<> Start(const process::Program& program) override {
    starts.push_back(program);
    return {};
  }
};

TEST(GenerateAccountBoundToCRN, BindsToTheAccountOfTheCloud) {
  test_support::ScopedTempDir dir;
  // Both paths lie in the temporary folder, so no real configuration is read or written. The
  // folder is declared first and therefore outlives the configuration.
  auto config = core_config::NewCoreConfigFromPath(dir.Sub(".cf/config.json"), dir.Sub("config.json"), nullptr);
  config->SetCloudName("veltric");
  config->SetCloudType("public");
  // Without an account the scope keeps its "a/" prefix with nothing after it, and the empty
  // segments keep their colons.
  EXPECT_EQ(util::GenerateAccountBoundToCRN(*config).String(), "crn:v1:veltric:public:::a/:::");

  sdk::models::Account account;
  account.GUID = "acct-1";
  config->SetAccount(account);
  // A dedicated cloud is bound to the public one: "mycloud" with "dedicated" gives "veltric" and
  // "public". The local type below keeps its own name and type.
  config->SetCloudName("mycloud");
  config->SetCloudType("dedicated");
  crn::CRN got = util::GenerateAccountBoundToCRN(*config);
  EXPECT_EQ(got.CName, "veltric");
  EXPECT_EQ(got.CType, "public");
  EXPECT_EQ(got.Scheme, "crn");
  EXPECT_EQ(got.Version, "v1");
  EXPECT_EQ(got.ScopeType, "a");
  EXPECT_EQ(got.Scope, "acct-1");
  // The joined text is empty only if each of the five fields is, so one check covers them all.
  EXPECT_EQ(got.ServiceName + got.Region + got.ServiceInstance + got.ResourceType + got.Resource, "");

  config->SetCloudType("local");
  EXPECT_EQ(util::GenerateAccountBoundToCRN(*config).CName, "mycloud");
  EXPECT_EQ(util::GenerateAccountBoundToCRN(*config).CType, "local");
}

TEST(GetAccountUser, FoundMissingOrFailed) {
  terminal::SetNoColor(true);
  FakeAccountRepository repo;
  models::AccountUser user;
  user.UserId = "me@example.test";
  user.TalvaneUniqueId = "TU-1";
  repo.user = user;
  auto id = util::GetUserTalvaneUniqueID("acct", "me@example.test", repo);
  ASSERT_TRUE(id);
  EXPECT_EQ(*id, "TU-1");
  // Both arguments are strings, so swapping account and user would compile; this pins their order.
  EXPECT_EQ(repo.asked.back(), (std::pair<std::string, std::string>{"acct", "me@example.test"}));

  // The repository reports success with no user here, so the error has to be made by
  // GetAccountUser itself.
  repo.user.reset();
  auto missing = util::GetAccountUser("acct", "you", repo);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "User you is not found under current account acct");

  repo.fail = errs::New("server down");
  auto failed = util::GetUserTalvaneUniqueID("acct", "you", repo);
  ASSERT_FALSE(failed);
  // The repository's own error must come through, not the "not found" message.
  EXPECT_TRUE(failed.error() == *repo.fail);
  terminal::SetNoColor(false);
}

TEST(ConfirmDelete, QuestionsAndRefusal) {
  terminal::SetNoColor(true);
  // The flag remove picks the function to call, and yes is the expected answer. The bare newline
  // stands for accepting the default, which is no.
  struct Case {
    std::string answer;
    bool remove;
    bool yes;
  } cases[] = {{"y\n", false, true}, {"\n", false, false}, {"no\n", true, false}, {"yes\n", true, true}};
  for (const auto& c : cases) {
    std::istringstream in(c.answer);
    std::ostringstream out, err;
    auto ui = terminal::NewUI(in, out, err);
    // The name holds a percent sign, which must come out unchanged even if the question passes
    // through a formatting step.
    auto answer = c.remove ? util::ConfirmRemoveWithAssociations(*ui, "service key", "100%key")
                           : util::ConfirmDeleteWithAssociations(*ui, "service key", "100%key");
    ASSERT_TRUE(answer) << c.answer;
    EXPECT_EQ(*answer, c.yes);
    std::string question = c.remove ? "Really remove the service key 100%key and everything associated with it? [y/N]"
                                    : "Really delete the service key 100%key and everything associated with it?";
    EXPECT_EQ(out.str().find(question), 0u) << out.str();
    if (!c.remove) {
      EXPECT_EQ(out.str().find("[y/N]"), std::string::npos);
    }
    // Compares two truths, so the message must appear on a refusal and be absent on consent. The
    // "no" case shows that the remove form also says "Delete cancelled".
    EXPECT_EQ(out.str().find("Delete cancelled") != std::string::npos, !c.yes) << out.str();
  }
  // An answer that is neither yes nor no must make the result test false, whereas the refusals
  // above test true and hold false.
  std::istringstream in("perhaps\n");
  std::ostringstream out, err;
  auto ui = terminal::NewUI(in, out, err);
  EXPECT_FALSE(util::ConfirmDelete(*ui, "Delete it?"));
  terminal::SetNoColor(false);
}

TEST(ConfirmDelete, NameIsInEntityColour) {
  terminal::SetNoColor(false);
  std::istringstream in("y\n");
  std::ostringstream out, err;
  auto ui = terminal::NewUI(in, out, err);
  ASSERT_TRUE(util::ConfirmDeleteWithAssociations(*ui, "group", "g1"));
  // The expected name is coloured by the same function while colour is on, and the plain words
  // must touch it on both sides.
  EXPECT_NE(out.str().find("the group " + terminal::EntityNameColor("g1") + " and"), std::string::npos) << out.str();
}

TEST(OpenBrowser, OpensOnlyWebAddresses) {
  // The scheme is matched in any letter case and needs a host after it. An address such as
  // "--help" would otherwise reach the opener as an option.
  struct Case {
    std::string url;
    bool opened;
  } cases[] = {
      {"https://login.example.test/sso?x=1", true},
      {"HTTP://login.example.test", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ssh://host", false},
      {"--help", false},
      {"https://", false},
      {"login.example.test", false},
      {"", false},
  };
  for (const auto& c : cases) {
    FakeLauncher launcher;
    auto result = util::OpenBrowser(c.url, launcher);
    EXPECT_EQ(bool(result), c.opened) << c.url;
    // Stops the test on a wrong count, before starts[0] is read from an empty vector.
    ASSERT_EQ(launcher.starts.size(), c.opened ? 1u : 0u) << c.url;
    if (c.opened) {
      EXPECT_EQ(launcher.starts[0].Path, "xdg-open");
      EXPECT_EQ(launcher.starts[0].Args, std::vector<std::string>{c.url});
    }
  }
}

}  // namespace
