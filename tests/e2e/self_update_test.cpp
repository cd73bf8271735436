// The Linux client's self-update: "update -f" run from a copy of the client, the release record's "linux64"
// binary served by a release service on 127.0.0.1, which takes the copy's place only when it is a program
// this system starts and that tells its version when started here; the download goes on every way out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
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

// Whether the process `pid` has ended (gone, or a zombie nobody reaps) or ends within the time a kill takes
// to land even on a loaded machine.
bool endsSoon(int pid) {
  const fs::path stat = "/proc/" + std::to_string(pid) + "/stat";
  for (int tries = 0; tries < 1000; ++tries) {
    const std::string line = fileBytes(stat);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || line.compare(close, 3, ") Z") == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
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

  // What is left in the configuration folder's "tmp".
  std::vector<std::string> tempArea() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(cli_.ConfigHome() / "tmp", ec)) {
      names.push_back(entry.path().lexically_relative(cli_.ConfigHome() / "tmp").string());
    }
    return names;
  }

  // The file the update said it saved the download in.
  static std::string savedIn(const std::string& out) {
    const std::string tag = "Saved in ";
    const std::size_t at = out.find(tag);
    if (at == std::string::npos) return "";
    return out.substr(at + tag.size(), out.find('\n', at) - at - tag.size());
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
    const std::string saved = savedIn(r.out);  // its checksum matched
    EXPECT_THAT(saved, ::testing::EndsWith("/talvanecloud-installer"));
    EXPECT_THAT(r.out, HasSubstr("Installing version '99.0.0'...\nDownloading...\n"));
    EXPECT_EQ(r.err, "FAILED\nfork/exec " + saved + ": exec format error\n\n");
    EXPECT_EQ(tempArea(), std::vector<std::string>{}) << "the refused download stays";
    EXPECT_TRUE(fs::equivalent(copy_, test_support::ClientFile())) << "the client was replaced";
    EXPECT_EQ(fs::status(copy_).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(binFolder(), std::vector<std::string>{"talvanecloud"});
    auto version = runCopy({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
  }
}

// A program is installed in the client's place (a small one built with the tests, which tells its version),
// and the new files that updates killed while they wrote left beside it go (those older than a minute: a
// younger one may be an update running now).
TEST_F(SelfUpdate, AProgramReleaseReplacesTheClientAndWhatKilledUpdatesLeft) {
  const std::string release = fileBytes(TC_E2E_RELEASE_VERSION);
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

// A release is started once, with "--version", before it takes the client's place: one that this system
// cannot start (its interpreter or a library it needs is not there), that fails, writes no version or never
// ends replaces nothing, and the client stays byte for byte, runs and can update itself again. Whatever the
// outcome, the download and the release's own configuration folder go from "tmp", and nothing the release
// started is left running (a child it leaves holding its output ends with it).
TEST_F(SelfUpdate, AReleaseReplacesTheClientOnlyWhenItStartsHereAndTellsItsVersion) {
  struct Case {
    const char* name;
    const char* program;
    bool replaces;
  } cases[] = {
      {"a program that tells its version", TC_E2E_RELEASE_VERSION, true},
      {"a program whose interpreter is not there", TC_E2E_RELEASE_FOREIGN_INTERPRETER, false},
      {"a program that needs a library that is not there", TC_E2E_RELEASE_MISSING_LIBRARY, false},
      {"a program that writes nothing", TC_E2E_RELEASE_SILENT, false},
      {"a program whose --version fails", TC_E2E_RELEASE_FAILS, false},
      {"a program that never ends", TC_E2E_RELEASE_HANGS, false},
      {"a program that leaves a child holding its output", TC_E2E_RELEASE_LEAVES_CHILD, false},
  };
  const fs::path childPid = cli_.ConfigHome() / "release-child-pid";
  cli_.SetEnv("TC_E2E_RELEASE_CHILD_PID", childPid.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string release = fileBytes(c.program);
    ASSERT_FALSE(release.empty());
    publish(release);
    fs::remove(childPid);
    auto r = updateCopy();
    const std::string saved = savedIn(r.out);
    EXPECT_THAT(saved, ::testing::EndsWith("/talvanecloud-installer")) << r.out;
    EXPECT_EQ(tempArea(), std::vector<std::string>{});
    if (fs::exists(childPid)) {
      const std::string pid = fileBytes(childPid).substr(0, fileBytes(childPid).find('\n'));
      EXPECT_TRUE(endsSoon(std::stoi(pid))) << "the release's child " << pid << " runs on";
    }
    EXPECT_EQ(binFolder(), std::vector<std::string>{"talvanecloud"});
    if (c.replaces) {
      EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(fileBytes(copy_) == release);
      auto version = runCopy({"--version"});
      EXPECT_EQ(version.out, "talvanecloud version 99.0.0+e2e\n");
      continue;
    }
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr(std::to_string(release.size()) + " bytes downloaded\n"));
    EXPECT_EQ(r.err, "FAILED\nfork/exec " + saved + ": exec format error\n\n");
    EXPECT_TRUE(fs::equivalent(copy_, test_support::ClientFile())) << "the client was replaced";
    auto version = runCopy({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_THAT(version.out, HasSubstr("version 0.13.1"));
  }
}

// The release goes from the download to the new file a block at a time: the client's peak memory stays far
// below the release's size.
TEST_F(SelfUpdate, AReleaseIsNeverHeldWholeInMemory) {
  constexpr std::size_t kPadding = std::size_t{128} << 20;
  std::string release = fileBytes(TC_E2E_RELEASE_VERSION);
  ASSERT_FALSE(release.empty());
  release.resize(release.size() + kPadding, '\0');  // bytes after the program's segments, never loaded
  publish(release);
  fs::remove(copy_);
  fs::create_hard_link(test_support::ClientFile(), copy_);
  const fs::path report = cli_.ConfigHome() / "peak-memory";
  std::vector<std::string> argv{TC_E2E_PEAK_MEMORY, report.string()};
  for (const std::string& word : test_support::LaunchCommand(copy_.string())) argv.push_back(word);
  argv.insert(argv.end(), {"update", "-f"});
  auto r = test_support::RunProcess(argv, cli_.Options());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(fileBytes(copy_) == release);
  const std::size_t peakKiB = std::stoul(fileBytes(report));
  EXPECT_LT(peakKiB * 1024, kPadding / 2);
}

}  // namespace
}  // namespace self_update_test
