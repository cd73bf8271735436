// The Linux client's self-update: "update -f" run from a copy of the client, the release record's "linux64"
// binary served by a release service on 127.0.0.1, which takes the copy's place only when it is a program
// this system starts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/encoding/encoding.hpp"
#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"
#include "support/program_images.hpp"
#include "support/run_process.hpp"

namespace self_update_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using test_support::CLIRunner;
using test_support::FakeServer;
using test_support::Reply;

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class SelfUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Route("GET", "/info", Reply{200, {{"Content-Type", "application/json"}},
                                        nlohmann::json{{"download_page", server_.URL()}, {"min_versions", nlohmann::json::object()}}.dump()});
    std::ofstream(cli_.ConfigHome() / "config.json") << nlohmann::json{{"CLIInfoEndpoint", server_.URL() + "/info"}}.dump();
    client_ = fileBytes(test_support::ClientFile()).substr(0, 4096);
    ASSERT_EQ(client_.size(), 4096u);
    fs::create_directory(cli_.ConfigHome() / "bin");
  }

  // The newest release is `bytes`, published with their checksum.
  void publish(const std::string& bytes) {
    server_.Route("GET", "/releases/99.0.0/talvanecloud", Reply{200, {}, bytes});
    nlohmann::json binaries;
    binaries["linux64"] = {{"url", server_.URL() + "/releases/99.0.0/talvanecloud"}, {"checksum", encoding::SHA1Hex(bytes)}};
    server_.Route("GET", "/versions/latest", Reply{200, {{"Content-Type", "application/json"}},
                                                   nlohmann::json{{"version", "99.0.0"}, {"date", "2026-12-01"}, {"Binaries", binaries},
                                                                  {"releaseNotesLink", ""}}.dump()});
  }

  // A fresh copy of the client in the configuration folder's "bin", run there with "update -f".
  test_support::ProcessResult updateCopy() {
    fs::remove_all(cli_.ConfigHome() / "tmp");
    fs::remove(copy_);
    fs::create_hard_link(test_support::ClientFile(), copy_);  // a replacement renames a new file over the link
    return runCopy({"update", "-f"});
  }

  // The one download folder under the configuration folder's "tmp".
  fs::path downloadFolder() const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(cli_.ConfigHome() / "tmp", ec)) {
      if (entry.path().filename().string().starts_with("vt_")) found.push_back(entry.path());
    }
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? fs::path() : found.front();
  }

  test_support::ProcessResult runCopy(const std::vector<std::string>& args) {
    std::vector<std::string> argv = test_support::LaunchCommand(copy_.string());
    argv.insert(argv.end(), args.begin(), args.end());
    return test_support::RunProcess(argv, cli_.Options());
  }

  std::vector<std::string> binFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(copy_.parent_path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  CLIRunner cli_;
  FakeServer server_;
  std::string client_;
  fs::path copy_ = cli_.ConfigHome() / "bin" / "talvanecloud";
};

// A release whose checksum matches but that the system would not start fails the update and leaves the
// client byte for byte as it was, so that it still runs and can update itself again.
TEST_F(SelfUpdate, AReleaseThatIsNoProgramLeavesTheClientAsItWas) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "hello world"},
      {"the magic number", "\x7f" "ELF"},
      {"the client's first 4 KiB", client_},
      {"a shared library", [] {
         test_support::ElfImage library;
         library.type = 3;
         library.interpreter = false;
         return library.Bytes();
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    publish(c.bytes);
    auto r = updateCopy();
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    const std::string saved = (downloadFolder() / "talvanecloud-installer").string();
    EXPECT_THAT(r.out, HasSubstr("Installing version '99.0.0'...\nDownloading...\n"));
    EXPECT_THAT(r.out, HasSubstr("Saved in " + saved + "\n"));  // its checksum matched
    EXPECT_EQ(r.err, "FAILED\nfork/exec " + saved + ": exec format error\n\n");
    EXPECT_TRUE(fs::equivalent(copy_, test_support::ClientFile())) << "the client was replaced";
    EXPECT_EQ(fs::status(copy_).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(binFolder(), std::vector<std::string>{"talvanecloud"});
    auto version = runCopy({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
  }
}

// A program is installed in the client's place (a small one built with the tests), and the new files that
// updates killed while they wrote left beside it go (those older than a minute: a younger one may be an update
// running now).
TEST_F(SelfUpdate, AProgramReleaseReplacesTheClientAndWhatKilledUpdatesLeft) {
  const std::string release = fileBytes(test_support::PluginFile(TC_E2E_PLUGIN));
  ASSERT_FALSE(release.empty());
  publish(release);
  const fs::path bin = copy_.parent_path();
  std::ofstream(bin / ".talvanecloud.new-Ab12Cd") << client_;
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(bin / ".talvanecloud.new-Ab12Cd", hourAgo);
  std::ofstream(bin / ".talvanecloud.new-Ef34Gh") << "an update running now";
  auto r = updateCopy();
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr(std::to_string(release.size()) + " bytes downloaded\n"));
  EXPECT_TRUE(fileBytes(copy_) == release);
  EXPECT_EQ(fs::status(copy_).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
  EXPECT_EQ(binFolder(), (std::vector<std::string>{".talvanecloud.new-Ef34Gh", "talvanecloud"}));
}

}  // namespace
}  // namespace self_update_test
