// The Windows file layer: the atomic save replaces the file in place and leaves nothing beside it, goes
// through beside the client's own readers, waits a little for a target another process holds open, never
// moves aside a file it could not read nor replaces what is no regular file, the lock waits for a lock
// file another program holds, only the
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
#include <vector>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_lock.hpp"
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

// A file held without read sharing holds bytes this run could not read: a save never moves it aside (the
// holder's sharing of its deletion notwithstanding), it waits for the holder and then fails, the file left
// whole where it was.
TEST(WindowsAtomicSave, AFileHeldWithoutReadSharingIsNeverMovedAside) {
  ScopedTempDir tmp;
  const std::string path = platform::Join({platform::PathToUTF8(tmp.Path()), "config.json"});
  struct Case {
    const char* sharing;
    DWORD share;
  } cases[] = {{"delete", FILE_SHARE_DELETE}, {"write+delete", FILE_SHARE_WRITE | FILE_SHARE_DELETE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sharing);
    ASSERT_TRUE(file_helpers::WriteFileAtomic(path, "theirs\n"));
    const HANDLE held = ::CreateFileW(platform::PathFromUTF8(path).c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    auto refused = file_helpers::WriteFileAtomic(path, "defaults\n");
    char bytes[16] = {};
    DWORD got = 0;
    const bool read = ::ReadFile(held, bytes, sizeof bytes, &got, nullptr) != 0;
    ::CloseHandle(held);
    ASSERT_FALSE(refused) << "the held file was replaced";
    EXPECT_THAT(refused.error().Text(), ::testing::HasSubstr(" " + path + ": "));
    EXPECT_TRUE(read);
    EXPECT_EQ(std::string(bytes, got), "theirs\n");
    EXPECT_EQ(file_helpers::ReadUserFile(path).value(), "theirs\n");
    EXPECT_EQ(namesIn(tmp.Path()), "config.json\n") << "nothing aside, the new file removed";
  }
}

// A save renames only over a regular file or nothing: a folder, a link or a device's name in the way is
// refused and left as it is.
TEST(WindowsAtomicSave, OnlyARegularFileOrNothingIsReplaced) {
  ScopedTempDir tmp;
  const std::string root = platform::PathToUTF8(tmp.Path());
  const std::string folder = platform::Join({root, "folder"});
  ASSERT_TRUE(file_helpers::MakeFolder(folder, 0700));
  const std::string target = platform::Join({root, "target.json"});
  ASSERT_TRUE(file_helpers::WriteFileAtomic(target, "linked\n"));
  const std::string link = platform::Join({root, "link.json"});
  // A link the system shows as one (Wine makes a POSIX link it may show as the file it names).
  const bool linked =
      ::CreateSymbolicLinkW(platform::PathFromUTF8(link).c_str(), platform::PathFromUTF8(target).c_str(), 0) != 0 &&
      file_helpers::EntryAt(link) == file_helpers::EntryKind::Link;
  std::vector<std::string> refused{folder, platform::Join({root, "NUL"}), platform::Join({root, "con.json"}),
                                   platform::Join({root, "COM1 .txt"})};
  if (linked) refused.push_back(link);
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    auto saved = file_helpers::WriteFileAtomic(path, "new\n");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().Text(), path + " is not a regular file.");
  }
  EXPECT_EQ(file_helpers::EntryAt(folder), file_helpers::EntryKind::Folder);
  EXPECT_EQ(file_helpers::ReadUserFile(target).value(), "linked\n");
  if (linked) {
    EXPECT_EQ(file_helpers::EntryAt(link), file_helpers::EntryKind::Link);
  }
  ::DeleteFileW(platform::PathFromUTF8(link).c_str());
  EXPECT_EQ(namesIn(tmp.Path()), "folder\ntarget.json\n");
  ASSERT_TRUE(file_helpers::WriteFileAtomic(platform::Join({root, "new.json"}), "new\n")) << "nothing in the way";
}

// Another program holding the lock file without sharing its deletion is waited for as a held document
// is: the lock is taken once it lets go; held throughout, the lock fails naming its file.
TEST(WindowsFileLock, ALockFileAnotherProgramHoldsIsWaitedFor) {
  ScopedTempDir tmp;
  const std::string path = platform::Join({platform::PathToUTF8(tmp.Path()), "config.json"});
  const auto hold = [&] {
    return ::CreateFileW(platform::PathFromUTF8(path + ".lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  {
    HANDLE briefly = hold();
    ASSERT_NE(briefly, INVALID_HANDLE_VALUE);
    std::thread release([briefly] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ::CloseHandle(briefly);
    });
    auto lock = file_helpers::FileLock::Acquire(path);
    release.join();
    ASSERT_TRUE(lock) << lock.error().Text();
    EXPECT_TRUE(lock->Held());
  }

  HANDLE throughout = hold();
  ASSERT_NE(throughout, INVALID_HANDLE_VALUE);
  const auto started = std::chrono::steady_clock::now();
  auto refused = file_helpers::FileLock::Acquire(path);
  const auto waited = std::chrono::steady_clock::now() - started;
  ::CloseHandle(throughout);
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error().Text(), ::testing::HasSubstr("open " + path + ".lock: "));
  EXPECT_GE(waited, std::chrono::milliseconds(900));
  EXPECT_LT(waited, std::chrono::seconds(10)) << "not the wait for a lock another run holds";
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
