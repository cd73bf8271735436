// Tests of the self-update installer against a fake download server on 127.0.0.1.
#include "cli_installer/cli_installer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/encoding/encoding.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_config_home.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::FakeServer;
using test_support::Reply;
using test_support::ScopedConfigHome;

constexpr const char* kBody = "#!/bin/sh\necho \"installer ran $*\" > \"$(dirname \"$0\")/ran\"\n";

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void age(const std::string& path, std::chrono::hours hours) {
  auto when = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - hours);
  struct utimbuf times {
    when, when
  };
  ::utime(path.c_str(), &times);
}

class FakeLauncher : public process::Launcher {
 public:
  std::vector<process::Program> starts;
  errs::Result<int> Run(const process::Program&) override { return errs::Fail("not expected"); }
  errs::Result<> Start(const process::Program& program) override {
    starts.push_back(program);
    return {};
  }
};

class InstallerTest : public ::testing::Test {
 protected:
  InstallerTest() {
    config = core_config::NewCoreConfig(nullptr);
    ui = terminal::NewUI(in, out, err);
    server.Route("GET", "/releases/0.14.0/installer",
                 Reply{200, {{"Content-Disposition", "attachment; filename=\"../../evil.sh\""}}, kBody});
  }
  cli_installer::CLI release(std::string checksum, std::string platform = "linux64") {
    cli_installer::CLI cli;
    cli.Version = "0.14.0";
    cli.Binaries[platform] = {server.URL() + "/releases/0.14.0/installer", std::move(checksum)};
    return cli;
  }
  errs::Result<> update(const cli_installer::CLI& cli, bool quiet) {
    return cli_installer::NewCLIInstaller(*ui, config, launcher)->Update(cli, quiet);
  }
  std::vector<fs::path> downloadFolders() {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(home.Sub("tmp"), ec)) {
      if (e.path().filename().string().rfind("vt_", 0) == 0) found.push_back(e.path());
    }
    return found;
  }

  ScopedConfigHome home;
  FakeServer server;
  std::shared_ptr<core_config::Repository> config;
  std::istringstream in;
  std::ostringstream out, err;
  std::unique_ptr<terminal::UI> ui;
  FakeLauncher launcher;
};

TEST_F(InstallerTest, DownloadsUnderFixedNameVerifiesAndStarts) {
  auto result = update(release(encoding::SHA1Hex(kBody)), false);
  ASSERT_TRUE(result) << result.error().Text();

  auto folders = downloadFolders();
  ASSERT_EQ(folders.size(), 1u);
  fs::path saved = folders[0] / "talvanecloud-installer";
  EXPECT_EQ(readFile(saved.string()), kBody);
  EXPECT_EQ(fs::status(saved).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
  EXPECT_FALSE(fs::exists(home.Sub("evil.sh")));
  EXPECT_FALSE(fs::exists(home.Sub("tmp/evil.sh")));

  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].Path, saved.string());
  EXPECT_TRUE(launcher.starts[0].Args.empty());

  std::string said = out.str();
  auto installing = said.find("Installing version '0.14.0'...\n");
  auto downloading = said.find("Downloading...\n");
  auto count = said.find(std::to_string(std::string(kBody).size()) + " bytes downloaded\n");
  auto savedIn = said.find("Saved in " + saved.string() + "\n");
  EXPECT_NE(installing, std::string::npos) << said;
  EXPECT_LT(installing, downloading);
  EXPECT_LT(downloading, count);
  EXPECT_LT(count, savedIn) << said;
}

TEST_F(InstallerTest, QuietAddsUnattendedSwitches) {
  ASSERT_TRUE(update(release(encoding::SHA1Hex(kBody)), true));
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].Args, (std::vector<std::string>{"/S", "/v/qn", "/v/norestart"}));
}

TEST_F(InstallerTest, ChecksumMismatchRunsNothing) {
  for (const std::string& checksum : {encoding::SHA1Hex("other bytes"),
                                      [] {
                                        std::string up = encoding::SHA1Hex(kBody);
                                        for (char& c : up)
                                          c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                                        return up;
                                      }(),
                                      std::string()}) {
    auto result = update(release(checksum), false);
    ASSERT_FALSE(result) << checksum;
    EXPECT_EQ(result.error().Text(),
              "The downloaded binary is possibly corrupt. The computed checksum doesn't match its metadata.");
  }
  EXPECT_TRUE(launcher.starts.empty());
  EXPECT_EQ(out.str().find("Saved in"), std::string::npos);
  EXPECT_EQ(downloadFolders().size(), 3u);  // kept for the next clean-up
}

TEST_F(InstallerTest, NoBinaryForThisPlatform) {
  auto result = update(release(encoding::SHA1Hex(kBody), "win64"), false);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().Text(), "No binary is available for your Linux AMD64 operating system.");
  EXPECT_EQ(out.str(), "Installing version '0.14.0'...\n");
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(InstallerTest, InsecureAddressesAreRefusedBeforeAnyDownload) {
  for (const std::string url : {"http://downloads.example.test/installer", "ftp://127.0.0.1/installer", "installer"}) {
    SCOPED_TRACE(url);
    out.str("");
    cli_installer::CLI cli = release(encoding::SHA1Hex(kBody));
    cli.Binaries["linux64"].Url = url;
    auto result = update(cli, false);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().Text(),
              "Refusing the address '" + url + "': downloads that are run are only fetched over https.");
    EXPECT_EQ(out.str(), "Installing version '0.14.0'...\n");
    EXPECT_TRUE(downloadFolders().empty());
  }
  EXPECT_TRUE(launcher.starts.empty());
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(InstallerTest, DownloadErrorIsReported) {
  cli_installer::CLI cli = release(encoding::SHA1Hex(kBody));
  cli.Binaries["linux64"].Url = server.URL() + "/missing";
  auto result = update(cli, false);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().Text(),
            "An error occurred when downloading the binary:\nUnexpected response code 404\nTry again later.");
  EXPECT_TRUE(launcher.starts.empty());
}

TEST_F(InstallerTest, CertificatesAreCheckedEvenWhenConfigurationSkipsThem) {
  FakeServer tls(FakeServer::Scheme::HTTPS);  // self-signed
  tls.Route("GET", "/installer", Reply{200, {}, kBody});
  config->SetSSLDisabled(true);
  cli_installer::CLI cli = release(encoding::SHA1Hex(kBody));
  cli.Binaries["linux64"].Url = tls.URL() + "/installer";
  auto result = update(cli, false);
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().Text().find("An error occurred when downloading the binary:"), std::string::npos);
  EXPECT_TRUE(tls.Requests().empty());  // the handshake failed before any request
  EXPECT_TRUE(launcher.starts.empty());
}

TEST_F(InstallerTest, CleaningRemovesOnlyEntriesOlderThanADay) {
  fs::create_directories(home.Sub("tmp/old/inner"));
  std::ofstream(home.Sub("tmp/old/inner/file")) << "x";
  fs::create_directories(home.Sub("tmp/recent"));
  std::ofstream(home.Sub("tmp/stale-file")) << "x";
  age(home.Sub("tmp/old"), std::chrono::hours(25));
  age(home.Sub("tmp/recent"), std::chrono::hours(23));
  age(home.Sub("tmp/stale-file"), std::chrono::hours(48));
  ASSERT_TRUE(update(release(encoding::SHA1Hex(kBody)), false));
  EXPECT_FALSE(fs::exists(home.Sub("tmp/old")));
  EXPECT_FALSE(fs::exists(home.Sub("tmp/stale-file")));
  EXPECT_TRUE(fs::exists(home.Sub("tmp/recent")));
}

TEST_F(InstallerTest, RealStartRunsTheFileDirectly) {
  auto result = cli_installer::NewCLIInstaller(*ui, config)->Update(release(encoding::SHA1Hex(kBody)), true);
  ASSERT_TRUE(result) << result.error().Text();
  auto folders = downloadFolders();
  ASSERT_EQ(folders.size(), 1u);
  std::string ran = (folders[0] / "ran").string();
  for (int i = 0; i < 100 && readFile(ran).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(readFile(ran), "installer ran /S /v/qn /v/norestart\n");
}

}  // namespace
