// Tests of moving a file onto another under the target's own spelling, on the file system of the test
// folder (also built for Windows, tests/windows, where names ignore letter case).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/utf8_path.hpp"
#include "support/scoped_env.hpp"

namespace {

namespace fs = std::filesystem;

// Every file of the folder by the name it is listed under, with its bytes.
std::map<std::string, std::string> listing(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    out[platform::PathToUTF8(entry.path().filename())] =
        file_helpers::ReadUserFile(platform::PathToUTF8(entry.path())).value_or("?");
  }
  return out;
}

void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(ReplaceFileAs, TheFolderListsTheNewFileUnderTheTargetsSpellingAndAFailureKeepsTheOld) {
  test_support::ScopedTempDir probe;
  write(probe.Path() / "probe", "");
  const bool ignoresCase = fs::exists(probe.Path() / "PROBE");

  using Listing = std::map<std::string, std::string>;
  const struct Case {
    std::string existing;  // the file at the target before, "" for none
    bool staged;           // whether the new file is there to move
    bool moved;
    Listing caseBlind, caseSensitive;  // the folder after
  } cases[] = {
      {"", true, true, {{"plugin.exe", "new"}}, {{"plugin.exe", "new"}}},
      {"plugin.exe", true, true, {{"plugin.exe", "new"}}, {{"plugin.exe", "new"}}},
      {"Plugin.EXE", true, true, {{"plugin.exe", "new"}}, {{"Plugin.EXE", "old"}, {"plugin.exe", "new"}}},
      {"Plugin.EXE", false, false, {{"Plugin.EXE", "old"}}, {{"Plugin.EXE", "old"}}},
      {"plugin.exe", false, false, {{"plugin.exe", "old"}}, {{"plugin.exe", "old"}}},
  };
  for (const auto& c : cases) {
    const std::string label = c.existing + (c.staged ? " staged" : " nothing staged");
    test_support::ScopedTempDir tmp;
    fs::create_directory(tmp.Path() / "dir");
    if (!c.existing.empty()) write(tmp.Path() / "dir" / c.existing, "old");
    if (c.staged) write(tmp.Path() / "staged", "new");
    const bool moved = file_helpers::ReplaceFileAs(platform::PathToUTF8(tmp.Path() / "staged"),
                                                   platform::PathToUTF8(tmp.Path() / "dir" / "plugin.exe"));
    EXPECT_EQ(moved, c.moved) << label;
    if (!moved) {
      EXPECT_EQ(errno, ENOENT) << label;
    }
    EXPECT_EQ(listing(tmp.Path() / "dir"), ignoresCase ? c.caseBlind : c.caseSensitive) << label;
    EXPECT_FALSE(fs::exists(tmp.Path() / "staged")) << label;
  }
}

}  // namespace
