// Tests of the client version check against a fake client-information service on 127.0.0.1.
#include "commands/version_check.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "support/fake_server.hpp"
#include "support/scoped_config_home.hpp"
#include "terminal/color.hpp"
#include "terminal/prompt.hpp"

namespace {

using test_support::FakeServer;
using test_support::Reply;
using test_support::ScopedConfigHome;
using test_support::ScopedEnv;

// Runs the whole version check with two sources: a fake repository gives the minimum version and
// the download page, and a local server gives the latest release record below that page. The
// fixture joins them by pointing the page at the server. A test normally calls latest() to set the
// record, adjusts the repository or configuration, then calls run() with the typed answer and
// compares the output. The expected texts put the running client at 0.13.1, so versions on either
// side of it decide the outcome.
const std::string kTip = "\nTIP: use 'vt config --check-version=false' to disable update check.";
// Built from kTip, so it must stay below it: constants of one source file are initialised in the
// order they are written.
const std::string kWarning = "\nWarning: unable to check latest CLI version." + kTip + "\n\n";

// Counts calls, failed ones included, so a test can tell a check that was switched off from one
// that ran and had nothing to say.
class FakeCLIInfoRepository : public api::CLIInfoRepository {
 public:
  models::CLIInfo info;
  std::optional<errs::Error> fail;
  int calls = 0;
  errs::Result<models::CLIInfo> GetCLIInfo() override {
    ++calls;
    if (fail) return errs::Fail(*fail);
    return info;
  }
};

class VersionCheckTest : public ::testing::Test {
 protected:
  VersionCheckTest() {
    terminal::SetNoColor(true);
    // A value in the environment of whoever runs the tests would override the configuration, so
    // both variables are cleared first.
    env.Unset("TALVANECLOUD_VERSION_CHECK").Unset("VELTRIC_VERSION_CHECK");
    config = core_config::NewCoreConfig(nullptr);
    repo.info.DownloadPage = server.URL() + "/download";
  }
  ~VersionCheckTest() override { terminal::SetNoColor(false); }

  // The arguments are pasted into the JSON without escaping: version and notes must hold no quotes
  // or backslashes, and binaries must itself be a JSON value.
  void latest(const std::string& version, const std::string& notes = "", const std::string& binaries = "{}") {
    server.Route("GET", "/download/versions/latest",
                 Reply{200,
                       {{"Content-Type", "application/json"}},
                       R"({"version":")" + version + R"(","date":"2026-01-01","releaseNotesLink":")" + notes +
                           R"(","Binaries":)" + binaries + "}"});
  }
  // Makes a new UI on the same streams each time. Output is not cleared, so a test that compares
  // the whole text after a second run has to empty it first.
  errs::Result<> run(const std::string& answer = "") {
    in.str(answer);
    ui = terminal::NewUI(in, out, err);
    return commands::CheckCLIVersion(config, *ui, repo);
  }

  // The temporary home and the environment come first, so they are in place before the constructor
  // body creates the configuration, and they are undone after it is gone.
  ScopedConfigHome home;
  ScopedEnv env;
  FakeServer server;
  std::shared_ptr<core_config::Repository> config;
  FakeCLIInfoRepository repo;
  std::istringstream in;
  std::ostringstream out, err;
  std::unique_ptr<terminal::UI> ui;
};

TEST_F(VersionCheckTest, SwitchEnvironmentWinsOverSetting) {
  latest("0.13.1");
  // A null pointer leaves the variable unset, unlike "", which sets it empty. A readable current
  // variable wins, as "T" does over an older "0"; an empty one gives way to the older; and "yes"
  // is not understood, so the setting decides.
  struct Case {
    const char* current;
    const char* older;
    bool disabled;
    bool checks;
  } cases[] = {
      {"false", nullptr, false, false}, {"true", nullptr, true, true}, {"yes", nullptr, true, false},
      {"yes", nullptr, false, true},    {"", "0", false, false},       {nullptr, nullptr, true, false},
      {nullptr, nullptr, false, true},  {"T", "0", true, true},
  };
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so the variables of one case do not reach the next.
    ScopedEnv local;
    if (c.current) local.Set("TALVANECLOUD_VERSION_CHECK", c.current);
    if (c.older) local.Set("VELTRIC_VERSION_CHECK", c.older);
    config->SetCheckCLIVersionDisabled(c.disabled);
    repo.calls = 0;
    ASSERT_TRUE(run());
    EXPECT_EQ(repo.calls, c.checks ? 1 : 0) << (c.current ? c.current : "unset") << " " << c.disabled;
    // The latest release equals the running version, so even the cases that do check print
    // nothing.
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(VersionCheckTest, RequirementAndOfferDeclined) {
  repo.info.MinVersion = "0.14.0";
  latest("0.14.0", "https://notes.example.test/0.14.0");
  ASSERT_TRUE(run("n\n"));
  // The parentheses are needed: without them two string literals would be added, which does not
  // compile.
  std::string expected =
      "\nThe cloud API requires CLI version 0.14.0. You are using version 0.13.1.\n" + ("\n" + kTip + "\n") +
      "\nNew version 0.14.0 is available.\nRelease notes: https://notes.example.test/0.14.0" + kTip + "\n" + "\n";
  ASSERT_EQ(out.str().substr(0, expected.size()), expected);
  // The search starts after the expected text, which proves that the question comes last.
  EXPECT_NE(out.str().find("Do you want to update? [y/N]", expected.size()), std::string::npos);
}

TEST_F(VersionCheckTest, OfferWithoutReleaseNotesDefaultsToNo) {
  latest("0.20.0");
  ASSERT_TRUE(run("\n"));
  EXPECT_EQ(out.str().find("\nNew version 0.20.0 is available." + kTip + "\n\n"), 0u) << out.str();
  EXPECT_EQ(out.str().find("Release notes"), std::string::npos);
}

TEST_F(VersionCheckTest, NothingWhenUpToDate) {
  latest("0.13.1");
  ASSERT_TRUE(run());
  EXPECT_EQ(out.str(), "");
  // Versions compare by number: as text "0.9.9" sorts after "0.13.1", and an older release would
  // be offered.
  latest("0.9.9");
  repo.info.MinVersion = "0.0.1";
  ASSERT_TRUE(run());
  EXPECT_EQ(out.str(), "");
}

TEST_F(VersionCheckTest, FailuresBecomeAWarning) {
  // Each source fails in turn, first the repository and then the server. The check still returns
  // success, so a failed check does not stop the caller.
  repo.fail = errs::New("connection refused");
  ASSERT_TRUE(run());
  EXPECT_EQ(out.str(), kWarning);

  // The repository must answer again, or the second run would end before reaching the server.
  repo.fail.reset();
  out.str("");
  server.Route("GET", "/download/versions/latest", Reply{500, {}, "boom"});
  ASSERT_TRUE(run());
  EXPECT_EQ(out.str(), kWarning);
}

TEST_F(VersionCheckTest, AnInsecureDownloadPageIsRefused) {
  repo.info.DownloadPage = "http://downloads.example.test/download";
  // Calls the inner step directly, because CheckCLIVersion replaces the precise error with the
  // general warning, as the run below shows.
  auto found = commands::getCLIInfoAndLatestCLI(*config, repo);
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().Text(), "Refusing the address 'http://downloads.example.test/download': downloads that are "
                                  "run are only fetched over https.");
  ASSERT_TRUE(run());
  EXPECT_EQ(out.str(), kWarning);
}

TEST_F(VersionCheckTest, ReleaseRecordIsFetchedWithCertificateChecks) {
  FakeServer tls(FakeServer::Scheme::HTTPS);
  tls.Route("GET", "/download/versions/latest", Reply{200, {}, R"({"version":"9.0.0"})"});
  repo.info.DownloadPage = tls.URL() + "/download";
  // Turning certificate checks off in the configuration must not affect this fetch. The connection
  // breaks before a request is recorded, and the "y" is never asked for.
  config->SetSSLDisabled(true);
  ASSERT_TRUE(run("y\n"));
  EXPECT_EQ(out.str(), kWarning);
  EXPECT_TRUE(tls.Requests().empty());
}

TEST_F(VersionCheckTest, AnswerErrorsAndAcceptance) {
  // Only a Windows binary is listed, so accepting the offer ends in the installer's error and
  // nothing is downloaded.
  latest("0.14.0", "", R"({"win64":{"url":"http://127.0.0.1:1/x","checksum":"00"}})");
  // Unlike a failed check, an unreadable answer is handed back to the caller as an error.
  auto unreadable = run("maybe\n");
  ASSERT_FALSE(unreadable);
  EXPECT_TRUE(unreadable.error() == terminal::ErrInputNotBool());

  out.str("");
  auto accepted = run("y\n");
  ASSERT_FALSE(accepted);  // the installer's own error: no binary for this platform
  EXPECT_EQ(accepted.error().Text(), "No binary is available for your Linux AMD64 operating system.");
  EXPECT_NE(out.str().find("\n\nInstalling version '0.14.0'...\n"), std::string::npos) << out.str();
}

}  // namespace
