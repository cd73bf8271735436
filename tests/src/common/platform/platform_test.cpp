// Tests of the platform layer: names, home folder, path cleaning and folder creation.
#include "common/platform/platform.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/scoped_env.hpp"

namespace {

using test_support::ScopedEnv;
using test_support::ScopedTempDir;

TEST(Platform, LinuxNames) {
  EXPECT_EQ(platform::ExecutableSuffix(), "");
#if defined(__x86_64__)
  // Checked only in x86-64 builds; other architectures have no expected name here.
  EXPECT_EQ(platform::PlatformName(), "linux64");
#endif
}

TEST(UserHomeDir, DriveAndPathThenProfileThenHome) {
  struct Case {
    std::optional<std::string> drive, path, profile, home;
    std::string want;
  };
  // Drive and path win as soon as their concatenation is not empty, so a path without a drive
  // still beats the profile. Unset and empty variables count alike, and with nothing set the
  // result is empty.
  const Case cases[] = {
      {"C:", "\\Users\\ann", "D:\\p", "/home/ann", "C:\\Users\\ann"},  // plain concatenation
      {std::nullopt, "\\Users\\ann", "D:\\p", "/home/ann", "\\Users\\ann"},
      {"", "", "D:\\p", "/home/ann", "D:\\p"},
      {std::nullopt, std::nullopt, std::nullopt, "/home/ann", "/home/ann"},
      {std::nullopt, std::nullopt, "", "", ""},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    // All four variables are given in every row, so neither the outer environment nor the row
    // before can decide the result.
    env.Put("HOMEDRIVE", c.drive).Put("HOMEPATH", c.path).Put("USERPROFILE", c.profile).Put("HOME", c.home);
    EXPECT_EQ(platform::UserHomeDir(), c.want);
  }
}

TEST(Paths, CleanJoinAndDirAreLexical) {
  // In "a/b/../../.." two of the ".." cancel b and a, and the third stays. At the root there is
  // nothing above, so "/../a" gives "/a".
  const std::pair<std::string, std::string> clean[] = {
      {"", "."},          {"a/b", "a/b"},   {"a//b/", "a/b"}, {"/a/./b/../c", "/a/c"}, {"../../a", "../../a"},
      {"/../a", "/a"},    {"a/../..", ".."}, {"//", "/"},      {"./", "."},             {"a/b/../../..", ".."},
  };
  for (const auto& [in, want] : clean) EXPECT_EQ(platform::Clean(in), want) << in;

  EXPECT_EQ(platform::Join({"/home/ann", ".veltric"}), "/home/ann/.veltric");
  EXPECT_EQ(platform::Join({"/cfg/", "/plugins/", "abc"}), "/cfg/plugins/abc");
  // Empty parts are skipped, so no leading slash appears. With nothing but empty parts the result
  // is "", whereas Clean("") gives ".".
  EXPECT_EQ(platform::Join({"", ".talvanecloud"}), ".talvanecloud");
  EXPECT_EQ(platform::Join({"/cfg", "..", "x"}), "/x");
  EXPECT_EQ(platform::Join({"", ""}), "");

  // The folder is what precedes the last slash, cleaned: "a//b//" keeps "a//b/" and so gives
  // "a/b", not "a".
  const std::pair<std::string, std::string> dir[] = {
      {"/a/b/config.json", "/a/b"}, {"config.json", "."}, {"/config.json", "/"}, {"a//b//", "a/b"}, {"", "."},
  };
  for (const auto& [in, want] : dir) EXPECT_EQ(platform::Dir(in), want) << in;
}

TEST(MkdirAll, CreatesAncestorsWithModeAndAcceptsExistingFolders) {
  ScopedTempDir tmp;
  std::string deep = tmp.Sub("a/b/c");
  ASSERT_TRUE(platform::MkdirAll(deep, 0700));
  for (const char* sub : {"a", "a/b", "a/b/c"}) {
    struct stat info {};
    ASSERT_EQ(::stat(tmp.Sub(sub).c_str(), &info), 0);
    // The mask drops the file type bits. The mode is checked on each ancestor, not just on the
    // last folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << sub;
  }
  EXPECT_TRUE(platform::MkdirAll(deep, 0700));
  EXPECT_TRUE(platform::MkdirAll(deep + "/", 0700));

  // A regular file is refused both as the folder itself and as an ancestor of it. The temporary
  // stream closes at the end of the statement, so the file exists before the calls.
  std::ofstream(tmp.Sub("file")) << "x";
  EXPECT_FALSE(platform::MkdirAll(tmp.Sub("file"), 0700));
  EXPECT_FALSE(platform::MkdirAll(tmp.Sub("file/below"), 0700));
}

}  // namespace
