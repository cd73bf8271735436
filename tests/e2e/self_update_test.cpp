// The Linux client's self-update: "update -f" run from a copy of the client, the release record's "linux64"
// binary served by a release service on 127.0.0.1, which takes the copy's place only when it is a program
// this system starts and that tells its version when started here; a download whose checksum matches goes on
// every way out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "self_update_fixture.hpp"
#include "support/process_ends.hpp"
#include "support/program_images.hpp"
#include "support/read_file.hpp"
#include "support/run_process.hpp"

namespace self_update_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using test_support::EndsSoon;
using test_support::ReadWholeFile;
using self_update_fixture::SelfUpdate;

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
  const std::string release = ReadWholeFile(TC_E2E_RELEASE_VERSION);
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
  EXPECT_TRUE(ReadWholeFile(copy_) == release);
  EXPECT_EQ(fs::status(copy_).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
  EXPECT_EQ(binFolder(), (std::vector<std::string>{".talvanecloud.new-Ef34Gh", "talvanecloud"}));
}

// A release is started once, with "--version", before it takes the client's place: one that tells its
// version replaces the client; one that leaves a child holding its output has not told it by the time limit
// and replaces nothing, and the client stays byte for byte, runs and can update itself again. Whatever the
// outcome, the download and the release's own configuration folder go from "tmp", and nothing the release
// started is left running (a child it leaves holding its output ends with it). Each way a release fails
// its start has its own message (self_update_signals_test.cpp).
TEST_F(SelfUpdate, AReleaseReplacesTheClientOnlyWhenItStartsHereAndTellsItsVersion) {
  struct Case {
    const char* name;
    const char* program;
    bool replaces;
  } cases[] = {
      {"a program that tells its version", TC_E2E_RELEASE_VERSION, true},
      {"a program that leaves a child holding its output", TC_E2E_RELEASE_LEAVES_CHILD, false},
  };
  const fs::path childPid = cli_.ConfigHome() / "release-child-pid";
  cli_.SetEnv("TC_E2E_RELEASE_CHILD_PID", childPid.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string release = ReadWholeFile(c.program);
    ASSERT_FALSE(release.empty());
    publish(release);
    fs::remove(childPid);
    auto r = updateCopy();
    const std::string saved = savedIn(r.out);
    EXPECT_THAT(saved, ::testing::EndsWith("/talvanecloud-installer")) << r.out;
    EXPECT_EQ(tempArea(), std::vector<std::string>{});
    if (fs::exists(childPid)) {
      const std::string pid = ReadWholeFile(childPid).substr(0, ReadWholeFile(childPid).find('\n'));
      EXPECT_TRUE(EndsSoon(std::stoi(pid))) << "the release's child " << pid << " runs on";
    }
    EXPECT_EQ(binFolder(), std::vector<std::string>{"talvanecloud"});
    if (c.replaces) {
      EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(ReadWholeFile(copy_) == release);
      auto version = runCopy({"--version"});
      EXPECT_EQ(version.out, "talvanecloud version 99.0.0+e2e\n");
      continue;
    }
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr(std::to_string(release.size()) + " bytes downloaded\n"));
    EXPECT_EQ(r.err, "FAILED\nThe new version " + saved + " did not tell its version within 10 seconds.\n\n");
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
  std::string release = ReadWholeFile(TC_E2E_RELEASE_VERSION);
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
  EXPECT_TRUE(ReadWholeFile(copy_) == release);
  const std::size_t peakKiB = std::stoul(ReadWholeFile(report));
  EXPECT_LT(peakKiB * 1024, kPadding / 2);
}

}  // namespace
}  // namespace self_update_test
