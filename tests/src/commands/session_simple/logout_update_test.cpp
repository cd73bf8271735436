// Tests of "logout" and of "update" against a fake release service on 127.0.0.1, updating an executable of
// their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "commands/logout_command.hpp"
#include "commands/requirements.hpp"
#include "commands/update_command.hpp"
#include "common/encoding/encoding.hpp"
#include "common/platform/platform.hpp"
#include "session_fixture.hpp"
#include "support/fake_server.hpp"

namespace logout_update_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using test_support::FakeServer;
using test_support::Reply;

TEST(Logout, ForgetsTokensAndTargetsButKeepsEndpointsAndRegion) {
  struct Fixture : session_test::SessionTest {
    using SessionTest::config;
    using SessionTest::out;
    using SessionTest::ui;
  } f;
  auto& config = *f.config;
  config.SetAPIEndpoint("https://api.example.com");
  config.SetRegion({"r-1", "us-south"});
  config.SetIAMToken("Bearer abc");
  config.SetIAMRefreshToken("refresh");
  config.SetAccount({"acc-1", "Account", "owner"});
  config.SetResourceGroup({"rg-1", "default", "ACTIVE", true, "q"});
  config.CFConfig()->SetAPIEndpoint("https://cf.example.com");
  config.CFConfig()->SetUAAToken("bearer uaa");
  sdk::models::OrganizationFields org;
  org.GUID = "org-1";
  org.Name = "org";
  config.CFConfig()->SetOrganization(org);

  session_test::FlagContext context;
  for (int run = 0; run < 2; ++run) {  // the second time nobody is logged in
    ASSERT_TRUE(commands::NewLogout(*f.ui, f.config)->Run(context));
  }
  EXPECT_EQ(f.out.str(), "Logging out...\nOK\nLogging out...\nOK\n");
  EXPECT_FALSE(config.IsLoggedIn());
  EXPECT_EQ(config.IAMRefreshToken(), "");
  EXPECT_FALSE(config.HasTargetedAccount());
  EXPECT_FALSE(config.HasTargetedResourceGroup());
  EXPECT_FALSE(config.CFConfig()->HasTargetedOrganization());
  EXPECT_EQ(config.APIEndpoint(), "https://api.example.com");
  EXPECT_EQ(config.CurrentRegion().Name, "us-south");
  EXPECT_EQ(config.CFConfig()->APIEndpoint(), "https://cf.example.com");

  auto needsLogin = commands::Requirements{.IsLoggedIn = true}.Check(config);
  ASSERT_FALSE(needsLogin);
  EXPECT_THAT(needsLogin.error().Text(), HasSubstr("Not logged in."));
}

class FakeCLIInfoRepository : public api::CLIInfoRepository {
 public:
  models::CLIInfo info;
  std::optional<errs::Error> fail;
  errs::Result<models::CLIInfo> GetCLIInfo() override {
    if (fail) return errs::Fail(*fail);
    return info;
  }
};

class UpdateTest : public ::testing::Test, protected session_test::SessionTest {
 protected:
  UpdateTest() {
    repo->info.DownloadPage = server.URL() + "/download";
    std::ofstream(executable) << kOld;
  }
  std::string installed() const {
    std::ifstream file(executable);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  static constexpr const char* kOld = "old client";
  // A release this system starts and that tells its version, as the update starts it before it installs it.
  const std::string kNew = [] {
    std::ifstream file(TC_RELEASE_PROGRAM, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }();

  // The latest release; its binary for this platform is served with a matching checksum.
  void release(const std::string& version, const std::string& notes = "") {
    const std::string binary = kNew;
    server.Route("GET", "/download/bin", Reply{200, {}, binary});
    server.Route("GET", "/download/versions/latest",
                 Reply{200,
                       {{"Content-Type", "application/json"}},
                       R"({"version":")" + version + R"(","date":"2026-01-01","releaseNotesLink":")" + notes +
                           R"(","Binaries":{")" + std::string(platform::PlatformName()) + R"(":{"url":")" +
                           server.URL() + R"(/download/bin","checksum":")" + encoding::SHA1Hex(binary) + R"("}}})"});
  }
  errs::Result<> run(const std::string& answer, bool force = false) {
    resetUI(answer);
    session_test::FlagContext context;
    if (force) context.flags["f"] = "true";
    return commands::NewUpdate(*ui, config, repo, executable)->Run(context);
  }

  FakeServer server;
  std::shared_ptr<FakeCLIInfoRepository> repo = std::make_shared<FakeCLIInfoRepository>();
  test_support::ScopedTempDir bin;
  std::string executable = bin.Sub("talvanecloud");
};

TEST_F(UpdateTest, SameOrUnparsableVersionNeedsNoUpdate) {
  for (const char* version : {"0.13.1", "0.13.0", "not-a-version"}) {
    release(version);
    ASSERT_TRUE(run(""));
    EXPECT_EQ(out.str(), "Checking for updates...\nNo update required. Your CLI is already up-to-date.\n") << version;
  }
  EXPECT_EQ(installed(), kOld);
}

TEST_F(UpdateTest, NoAnswerCancelsWithoutFailing) {
  release("0.14.0");
  ASSERT_TRUE(run("n\n"));
  EXPECT_THAT(out.str(), HasSubstr("Checking for updates...\nNew version 0.14.0 is available.\nDo you want to update now? [Y/n]"));
  EXPECT_THAT(out.str(), Not(HasSubstr("Release notes")));
  EXPECT_THAT(out.str(), HasSubstr("Update was canceled.\n"));
  EXPECT_EQ(installed(), kOld);
}

TEST_F(UpdateTest, EmptyAnswerInstallsInteractively) {
  release("0.14.0", "https://example.com/notes");
  ASSERT_TRUE(run("\n"));
  EXPECT_THAT(out.str(), HasSubstr("New version 0.14.0 is available.\nRelease notes: https://example.com/notes\n\n"));
  EXPECT_EQ(installed(), kNew);
}

TEST_F(UpdateTest, ForceAsksNothingAndInstallsQuietly) {
  release("1.0.0");
  ASSERT_TRUE(run("", true));
  EXPECT_THAT(out.str(), Not(HasSubstr("Do you want")));
  EXPECT_EQ(installed(), kNew);
}

TEST_F(UpdateTest, FailuresOfTheLookupAndTheInstallerAreReturned) {
  repo->fail = errs::New("connection refused");
  auto lookup = run("");
  ASSERT_FALSE(lookup);
  EXPECT_EQ(lookup.error().Text(), "An error occurred when fetching latest CLI info:\nconnection refused");

  repo->fail.reset();
  server.Route("GET", "/download/versions/latest",
               Reply{200, {}, R"({"version":"2.0.0","Binaries":{")" + std::string(platform::PlatformName()) +
                                  R"(":{"url":")" + server.URL() + R"(/download/gone","checksum":"00"}}})"});
  auto install = run("y\n");
  ASSERT_FALSE(install);
  EXPECT_THAT(install.error().Text(), HasSubstr("An error occurred when downloading the binary"));
  EXPECT_EQ(installed(), kOld);
}

}  // namespace
}  // namespace logout_update_test
