// Tests of WriteFileAtomic: whole replacement or nothing, modes before the first byte, links replaced.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/file_helpers/file_helpers.hpp"
#include "support/file_size_limit.hpp"
#include "support/read_file.hpp"
#include "support/scoped_env.hpp"

namespace {

using file_helpers::AtomicWrite;
using test_support::ReadWholeFile;
using test_support::ScopedTempDir;

unsigned modeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 01000000;
}

std::vector<std::string> names(const ScopedTempDir& dir) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) out.push_back(entry.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

TEST(WriteFileAtomic, ReplacesTheWholeFileWithTheAskedMode) {
  ScopedUmask mask(022);
  const struct {
    const char* name;
    int existing;  // mode of the file already there, -1 for none
    AtomicWrite how;
    unsigned want;
  } cases[] = {
      {"exact new", -1, {.mode = 0640}, 0640},
      {"exact over wider", 0666, {.mode = 0600}, 0600},
      {"exact ignores umask", -1, {.mode = 0666}, 0666},
      {"narrowed new", -1, {.mode = 0666, .narrowByUmask = true}, 0644},
      {"kept", 0604, {.mode = 0644, .narrowByUmask = true, .keepExistingMode = true}, 0604},
      {"nothing to keep", -1, {.mode = 0644, .narrowByUmask = true, .keepExistingMode = true}, 0644},
      {"executable", 0700, {.mode = 0755, .tempTag = "new"}, 0755},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir tmp;
    const std::string path = tmp.Sub("f");
    if (c.existing >= 0) {
      std::ofstream(path) << std::string(5000, 'o');  // longer than the new content
      ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.existing)), 0);
    }
    const std::string bytes("n\0w", 3);
    auto written = file_helpers::WriteFileAtomic(path, bytes, c.how);
    ASSERT_TRUE(written) << written.error().Text();
    EXPECT_EQ(ReadWholeFile(path), bytes);
    EXPECT_EQ(modeOf(path), c.want);
    EXPECT_EQ(names(tmp), std::vector<std::string>{"f"});
  }
}

TEST(WriteFileAtomic, AFileInTheCurrentFolderIsWrittenBesideIt) {
  ScopedTempDir tmp;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(tmp.Path());
  auto written = file_helpers::WriteFileAtomic("plain", "x");
  std::filesystem::current_path(previous);
  ASSERT_TRUE(written) << written.error().Text();
  EXPECT_EQ(ReadWholeFile(tmp.Sub("plain")), "x");
  EXPECT_EQ(names(tmp), std::vector<std::string>{"plain"});
}

TEST(WriteFileAtomic, ALinkAtThePathIsReplacedNotFollowed) {
  ScopedTempDir tmp;
  std::ofstream(tmp.Sub("target")) << "kept";
  std::filesystem::create_symlink(tmp.Sub("target"), tmp.Sub("link"));
  std::filesystem::create_symlink(tmp.Sub("nowhere"), tmp.Sub("dangling"));

  for (const char* name : {"link", "dangling"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(file_helpers::WriteFileAtomic(tmp.Sub(name), "new"));
    EXPECT_FALSE(std::filesystem::is_symlink(tmp.Sub(name)));
    EXPECT_EQ(ReadWholeFile(tmp.Sub(name)), "new");
    EXPECT_EQ(modeOf(tmp.Sub(name)), 0600u);
  }
  EXPECT_EQ(ReadWholeFile(tmp.Sub("target")), "kept");
  EXPECT_FALSE(std::filesystem::exists(tmp.Sub("nowhere")));
}

TEST(WriteFileAtomic, FailuresLeaveThePathAsItWasAndNoTemporaryFile) {
  ScopedTempDir tmp;
  std::filesystem::create_directories(tmp.Sub("folder/inside"));

  auto missing = file_helpers::WriteFileAtomic(tmp.Sub("none/f"), "x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "open " + tmp.Sub("none/.f.tmp-XXXXXX") + ": no such file or directory");

  auto folder = file_helpers::WriteFileAtomic(tmp.Sub("folder"), "x");
  ASSERT_FALSE(folder);
  EXPECT_TRUE(folder.error().Text().starts_with("rename " + tmp.Sub(".folder.tmp-"))) << folder.error().Text();
  EXPECT_TRUE(folder.error().Text().ends_with(" " + tmp.Sub("folder") + ": is a directory")) << folder.error().Text();
  EXPECT_TRUE(std::filesystem::is_directory(tmp.Sub("folder/inside")));

  auto slash = file_helpers::WriteFileAtomic(tmp.Sub("folder/"), "x");
  ASSERT_FALSE(slash);
  EXPECT_EQ(slash.error().Text(), "open " + tmp.Sub("folder/") + ": is a directory");
  EXPECT_EQ(names(tmp), std::vector<std::string>{"folder"});
}

TEST(WriteFileAtomic, AReadOnlyFileIsReplacedOnlyWhenAsked) {
  ScopedTempDir tmp;
  const std::string path = tmp.Sub("ro");
  std::ofstream(path) << "old";
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const auto steps = [&] {
    auto refused = file_helpers::WriteFileAtomic(path, "new");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Text(), "open " + path + ": permission denied");
    EXPECT_EQ(ReadWholeFile(path), "old");
    ASSERT_TRUE(file_helpers::WriteFileAtomic(path, "new", {.replaceReadOnly = true}));
    EXPECT_EQ(ReadWholeFile(path), "new");
  };
  if (::geteuid() != 0) {
    steps();
    return;
  }
  // The superuser may write every file: the same steps run in a child that has become "nobody".
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::chown(tmp.Path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  EXPECT_EXIT(
      {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) std::_Exit(2);
        steps();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadWholeFile(path), "new");
}

// What the file being written looked like when a write went past the file size limit.
int gWatched = -1;
struct stat gSeen {};
bool gSeenOk = false;
extern "C" void onFileTooLarge(int) { gSeenOk = ::fstat(gWatched, &gSeen) == 0; }

TEST(WriteFileAtomic, AFailedWriteKeepsTheOldFileAndTheModeWasOwnerOnlyFromTheFirstByte) {
  ScopedTempDir tmp;
  ScopedUmask mask(0);  // a file created wider than asked would show it
  const std::string path = tmp.Sub("secret");
  std::ofstream(path) << "old content";
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);

  // The temporary file gets the lowest free descriptor: the one seen when the second write fails.
  gWatched = ::dup(0);
  ASSERT_GE(gWatched, 0);
  ::close(gWatched);
  gSeenOk = false;
  auto written = test_support::WithFileSizeLimit(
      1, onFileTooLarge, [&] { return file_helpers::WriteFileAtomic(path, "new content", {.mode = 0600}); });

  ASSERT_FALSE(written);
  EXPECT_TRUE(written.error().Text().starts_with("write " + tmp.Sub(".secret.tmp-"))) << written.error().Text();
  EXPECT_TRUE(written.error().Text().ends_with(": file too large")) << written.error().Text();
  EXPECT_EQ(ReadWholeFile(path), "old content");
  EXPECT_EQ(modeOf(path), 0644u);
  EXPECT_EQ(names(tmp), std::vector<std::string>{"secret"});

  ASSERT_TRUE(gSeenOk);
  EXPECT_TRUE(S_ISREG(gSeen.st_mode));
  EXPECT_EQ(gSeen.st_size, 1);
  EXPECT_EQ(gSeen.st_mode & 07777, 0600u);
}

}  // namespace
