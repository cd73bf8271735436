// The Windows file layer: the atomic save replaces the file in place and leaves nothing beside it, only the
// owner-write bit of a mode has an effect, and names outside the ANSI code page reach the file system.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/utf8_path.hpp"
#include "support/scoped_env.hpp"

namespace {

using test_support::ScopedTempDir;

// The names in the folder, one a line.
std::string namesIn(const std::filesystem::path& folder) {
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names += platform::PathToUTF8(entry.path().filename()) + "\n";
  }
  return names;
}

TEST(WindowsAtomicSave, ReplacesTheFileAndLeavesNoTemporaryFile) {
  ScopedTempDir tmp;
  const std::string path = platform::Join({platform::PathToUTF8(tmp.Path()), "config.json"});
  ASSERT_TRUE(file_helpers::WriteFileAtomic(path, "first\n"));
  ASSERT_TRUE(file_helpers::WriteFileAtomic(path, "second, longer\n"));
  ASSERT_TRUE(file_helpers::WriteFileAtomic(path, "3\n"));
  EXPECT_EQ(file_helpers::ReadFile(path).value(), "3\n");
  EXPECT_EQ(namesIn(tmp.Path()), "config.json\n");
}

TEST(WindowsAtomicSave, ReadOnlyFilesAreReplacedOnlyWhenAsked) {
  ScopedTempDir tmp;
  const std::string path = platform::Join({platform::PathToUTF8(tmp.Path()), "key.pem"});
  file_helpers::AtomicWrite readOnly;
  readOnly.mode = 0400;
  ASSERT_TRUE(file_helpers::WriteFileAtomic(path, "one", readOnly));
  EXPECT_EQ(file_helpers::PermissionsAt(path), 0400u) << "without the owner-write bit the file is read-only";

  auto refused = file_helpers::WriteFileAtomic(path, "two");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "open " + path + ": permission denied");
  EXPECT_EQ(file_helpers::ReadFile(path).value(), "one");

  file_helpers::AtomicWrite replace;
  replace.replaceReadOnly = true;
  ASSERT_TRUE(file_helpers::WriteFileAtomic(path, "three", replace));
  EXPECT_EQ(file_helpers::ReadFile(path).value(), "three");
  EXPECT_EQ(file_helpers::PermissionsAt(path), 0600u) << "mode 0600: writable again";
  EXPECT_EQ(namesIn(tmp.Path()), "key.pem\n");
}

TEST(WindowsAtomicSave, CopyAndEntriesUnderANameOutsideTheCodePage) {
  ScopedTempDir tmp;
  const std::string name = "Z\xC3\xBCrich-\xCE\xA9\xCE\xBC-\xE6\x97\xA5\xE6\x9C\xAC";  // Zürich-Ωμ-日本
  const std::string folder = platform::Join({platform::PathToUTF8(tmp.Path()), name});
  ASSERT_TRUE(file_helpers::MakeFolder(folder, 0700));
  EXPECT_EQ(file_helpers::EntryAt(folder), file_helpers::EntryKind::Folder);
  const std::string file = platform::Join({folder, name + ".json"});
  ASSERT_TRUE(file_helpers::WriteFileAtomic(file, "{}"));
  EXPECT_EQ(file_helpers::EntryAt(file), file_helpers::EntryKind::File);
  ASSERT_TRUE(file_helpers::CopyFile(file, file + ".copy"));
  EXPECT_EQ(file_helpers::ReadUserFile(file + ".copy").value(), "{}");
  EXPECT_EQ(namesIn(platform::PathFromUTF8(folder)), name + ".json\n" + name + ".json.copy\n");
}

}  // namespace
