// Local files of the security commands: names of the folder only, modes from the start, links not followed.
#include "plugins/dravine/commands/security/security.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace dravine::security {
namespace {

// Uses lstat so that a link is described itself and not its target. The mask keeps the permission
// and special bits without the file type, and -1 stands for a path that cannot be examined.
int modeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// Gives an empty string for a file that cannot be opened, so comparing with known contents also
// proves that the file exists.
std::string read(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Moves the process into a folder of its own, because the names under test are relative. The
// process id in the folder's name keeps test processes that run at the same time apart.
class LocalFiles : public ::testing::Test {
 protected:
  LocalFiles() : dir_(std::filesystem::temp_directory_path() / ("dv-files-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  // Goes back to the earlier folder first, so that the process is not left in a directory that has
  // been removed.
  ~LocalFiles() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_, previous_;
};

// Only the names this system makes in the folder as spelt: on Linux, Windows' devices, drives, streams,
// backslashes and final dots are plain names.
TEST_F(LocalFiles, OnlyNamesOfTheFolderAreWritten) {
  // The name with the embedded zero byte needs its explicit length. Built from the literal alone
  // it would end at "a" and be a valid name.
  const std::pair<std::string, bool> names[] = {
      {"a.example", true},     {"..crt", true},         {"*.example.com.crt", true}, {"..\\evil.crt", true},
      {"C:evil.crt", true},    {"nul.crt", true},       {"con.example.com.crt", true}, {"lpt1.key", true},
      {"x.crt:stream", true},  {"example.com..crt", true}, {"", false},              {".", false},
      {"..", false},           {"../x", false},         {"a/b", false},              {std::string("a\0b", 3), false},
      {"line\nbreak.crt", false},
  };
  for (const auto& [name, plain] : names) {
    // Prints the name with its special characters escaped, so a failure with a line break or a
    // zero byte stays readable.
    SCOPED_TRACE(testing::PrintToString(name));
    auto written = WriteLocalFile(name, "x", 0644);
    if (plain) {
      ASSERT_TRUE(written) << written.error().Text();
      EXPECT_EQ(read(name), "x");
      continue;
    }
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().Text(), "'" + name + "' is not a plain file name.");
  }
}

TEST_F(LocalFiles, ModesFromTheStartAndReplacedKeysTightened) {
  ASSERT_TRUE(WriteLocalFile("c.crt", "CERT", 0644));
  EXPECT_EQ(modeOf("c.crt"), 0644);
  // The old text is longer than the new one, so leftover bytes would show if the file were not
  // cut. It also starts with mode 0666: the mode passed to open applies only to a file it creates,
  // so an existing one must be tightened separately.
  std::ofstream("c.key") << "old and longer";
  ::chmod("c.key", 0666);
  ASSERT_TRUE(WriteLocalFile("c.key", "KEY", 0600));
  EXPECT_EQ(modeOf("c.key"), 0600);
  EXPECT_EQ(read("c.key"), "KEY");

  // The link points to a file that does not exist. An open that followed it could create the
  // target, which is why its absence is checked at the end.
  std::filesystem::create_symlink(dir_ / "target", "l.crt");
  auto linked = WriteLocalFile("l.crt", "CERT", 0644);
  ASSERT_FALSE(linked);
  // Searching backwards from position 0 tests for a prefix. The rest of the message is left open.
  EXPECT_EQ(linked.error().Text().rfind("open l.crt: ", 0), 0u) << linked.error().Text();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "target"));
}

}  // namespace
}  // namespace dravine::security
