// The Windows file layer: the atomic save replaces the file in place and leaves nothing beside it, goes
// through beside the client's own readers, waits a little for a target another process holds open, only the
// owner-write bit of a mode has an effect, a folder tree goes with its read-only entries, and names outside
// the ANSI code page reach the file system.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/utf8_path.hpp"
#include "support/scoped_env.hpp"

// Last: <windows.h> makes CopyFile a macro for its own call; the one called here is file_helpers::CopyFile.
#include <windows.h>
#undef CopyFile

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
  EXPECT_EQ(file_helpers::ReadUserFile(path).value(), "3\n");
  EXPECT_EQ(namesIn(tmp.Path()), "config.json\n");
}

// Opens the file for reading without sharing its deletion, as a scanner or an editor may: until the handle
// closes, the file cannot be renamed over.
HANDLE holdOpen(const std::string& path) {
  return ::CreateFileW(platform::PathFromUTF8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(WindowsAtomicSave, ATargetHeldOpenIsReplacedOnceReleasedOrTheSaveFailsNamingIt) {
  ScopedTempDir tmp;
  const std::string path = platform::Join({platform::PathToUTF8(tmp.Path()), "config.json"});
  ASSERT_TRUE(file_helpers::WriteFileAtomic(path, "old\n"));

  HANDLE briefly = holdOpen(path);
  ASSERT_NE(briefly, INVALID_HANDLE_VALUE);
  std::thread release([briefly] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::CloseHandle(briefly);
  });
  auto saved = file_helpers::WriteFileAtomic(path, "new\n");
  release.join();
  ASSERT_TRUE(saved) << saved.error().Text();
  EXPECT_EQ(file_helpers::ReadUserFile(path).value(), "new\n");
  EXPECT_EQ(namesIn(tmp.Path()), "config.json\n");

  HANDLE throughout = holdOpen(path);
  ASSERT_NE(throughout, INVALID_HANDLE_VALUE);
  auto refused = file_helpers::WriteFileAtomic(path, "newer\n");
  ::CloseHandle(throughout);
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error().Text(), ::testing::HasSubstr(" " + path + ": "));
  EXPECT_EQ(file_helpers::ReadUserFile(path).value(), "new\n");
  EXPECT_EQ(namesIn(tmp.Path()), "config.json\n") << "the new file is removed";
}

// The client's own readers share the file's deletion: a save goes through at once while one holds the
// document open, the reader goes on reading the bytes it opened, and nothing is left beside the file.
TEST(WindowsAtomicSave, AReaderWithTheClientsSharingDoesNotStopASave) {
  ScopedTempDir tmp;
  const std::string path = platform::Join({platform::PathToUTF8(tmp.Path()), "config.json"});
  ASSERT_TRUE(file_helpers::WriteFileAtomic(path, "old\n"));

  const int reader = file_helpers::OpenFile(path, file_helpers::OpenFor::Read);
  ASSERT_GE(reader, 0);
  auto saved = file_helpers::WriteFileAtomic(path, "new\n");
  auto again = file_helpers::WriteFileAtomic(path, "newer\n");
  char held[16] = {};
  const long got = file_helpers::ReadSome(reader, held, sizeof held);
  file_helpers::CloseFile(reader);
  ASSERT_TRUE(saved) << saved.error().Text();
  ASSERT_TRUE(again) << again.error().Text();
  EXPECT_EQ(std::string(held, got > 0 ? static_cast<std::size_t>(got) : 0), "old\n");
  EXPECT_EQ(file_helpers::ReadUserFile(path).value(), "newer\n");
  EXPECT_EQ(namesIn(tmp.Path()), "config.json\n");
}

// A file that another process holds without sharing reads (as while it renames its new copy over it) is
// read once it is released; held longer, the read fails naming it.
TEST(WindowsAtomicSave, AFileBeingReplacedIsReadOnceReleased) {
  ScopedTempDir tmp;
  const std::string path = platform::Join({platform::PathToUTF8(tmp.Path()), "config.json"});
  ASSERT_TRUE(file_helpers::WriteFileAtomic(path, "whole\n"));
  const auto exclusively = [&] {
    return ::CreateFileW(platform::PathFromUTF8(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  };

  HANDLE briefly = exclusively();
  ASSERT_NE(briefly, INVALID_HANDLE_VALUE);
  std::thread release([briefly] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::CloseHandle(briefly);
  });
  auto read = file_helpers::ReadUserFile(path);
  release.join();
  ASSERT_TRUE(read) << read.error().Text();
  EXPECT_EQ(*read, "whole\n");

  HANDLE throughout = exclusively();
  ASSERT_NE(throughout, INVALID_HANDLE_VALUE);
  auto refused = file_helpers::ReadUserFile(path);
  ::CloseHandle(throughout);
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error().Text(), ::testing::HasSubstr("open " + path + ": "));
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
  EXPECT_EQ(file_helpers::ReadUserFile(path).value(), "one");

  file_helpers::AtomicWrite replace;
  replace.replaceReadOnly = true;
  ASSERT_TRUE(file_helpers::WriteFileAtomic(path, "three", replace));
  EXPECT_EQ(file_helpers::ReadUserFile(path).value(), "three");
  EXPECT_EQ(file_helpers::PermissionsAt(path), 0600u) << "mode 0600: writable again";
  EXPECT_EQ(namesIn(tmp.Path()), "key.pem\n");
}

// A folder tree goes with its read-only files and folders; a link inside is removed, not what it points to.
TEST(WindowsFiles, RemoveTreeClearsReadOnlyEntries) {
  ScopedTempDir tmp;
  const std::string root = platform::PathToUTF8(tmp.Path());
  const std::string tree = platform::Join({root, "vt_old"});
  const std::string inner = platform::Join({tree, "inner"});
  const std::string kept = platform::Join({root, "kept"});
  ASSERT_TRUE(file_helpers::MakeFolder(tree, 0700));
  ASSERT_TRUE(file_helpers::MakeFolder(inner, 0700));
  ASSERT_TRUE(file_helpers::MakeFolder(kept, 0700));
  ASSERT_TRUE(file_helpers::WriteFileAtomic(platform::Join({kept, "keep.txt"}), "kept", {.mode = 0400}));
  for (const std::string& file : {platform::Join({tree, "setup.exe"}), platform::Join({inner, "notes.txt"})}) {
    ASSERT_TRUE(file_helpers::WriteFileAtomic(file, "left", {.mode = 0400}));
    ASSERT_EQ(file_helpers::PermissionsAt(file), 0400u);
  }
  ASSERT_TRUE(::SetFileAttributesW(platform::PathFromUTF8(inner).c_str(), FILE_ATTRIBUTE_READONLY));
  const bool linked = ::CreateSymbolicLinkW(platform::PathFromUTF8(platform::Join({tree, "link"})).c_str(),
                                            platform::PathFromUTF8(kept).c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) != 0;

  ASSERT_TRUE(file_helpers::RemoveTree(tree)) << std::strerror(errno);
  EXPECT_EQ(file_helpers::EntryAt(tree), file_helpers::EntryKind::Missing);
  EXPECT_EQ(namesIn(tmp.Path()), "kept\n");
  if (linked) {
    EXPECT_EQ(file_helpers::ReadUserFile(platform::Join({kept, "keep.txt"})).value(), "kept");
  }
  EXPECT_TRUE(file_helpers::RemoveTree(tree)) << "nothing there is no failure";
  ASSERT_TRUE(file_helpers::RemoveTree(kept));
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
