// Tests of the single-entry file-system calls: entry kinds without following links, unique names, and
// the descriptor modes.
#include "common/file_helpers/file_system.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "common/file_helpers/file_helpers.hpp"
#include "support/scoped_env.hpp"

namespace {

namespace fs = std::filesystem;
using file_helpers::EntryKind;
using file_helpers::OpenFor;
using test_support::ScopedTempDir;

// Runs each call against real entries on disk and checks its result together with what it left
// behind. Each test makes its own ScopedTempDir, so no state passes between tests and they can run
// in any order. Entries come either from the standard library or from the calls themselves, and
// are then looked up again by path. Where a call fails, errno is read straight after it, because a
// later call may overwrite it.
TEST(FileSystem, EntryKindsDoNotFollowLinks) {
  ScopedTempDir tmp;
  std::ofstream(tmp.Sub("file")) << "x";
  fs::create_directory(tmp.Sub("folder"));
  // This link leads to an existing folder, so a lookup that followed it would answer Folder. The
  // next one leads to a name that is never created, so following it would answer Missing.
  fs::create_symlink(tmp.Sub("folder"), tmp.Sub("link"));
  fs::create_symlink(tmp.Sub("gone"), tmp.Sub("dangling"));
  const struct {
    const char* name;
    EntryKind kind;
  } cases[] = {{"file", EntryKind::File},     {"folder", EntryKind::Folder}, {"link", EntryKind::Link},
               {"dangling", EntryKind::Link}, {"gone", EntryKind::Missing}};
  for (const auto& c : cases) EXPECT_EQ(file_helpers::EntryAt(tmp.Sub(c.name)), c.kind) << c.name;

  // The link has no target to take a time from, so a value here can only be the time of the link
  // itself.
  const auto modified = file_helpers::ModifiedAt(tmp.Sub("dangling"));
  ASSERT_TRUE(modified);
  EXPECT_LT(std::chrono::system_clock::now() - *modified, std::chrono::minutes(5));
  EXPECT_FALSE(file_helpers::ModifiedAt(tmp.Sub("gone")));
}

TEST(FileSystem, UniqueNamesReplaceTheSixLettersAndNeverReuseOne) {
  ScopedTempDir tmp;
  std::string first = tmp.Sub("vt_XXXXXX");
  // Copied before the first call, because MakeUniqueFolder writes the chosen name into its
  // argument. Both calls so start from the same pattern and have to pick different names.
  std::string second = first;
  ASSERT_TRUE(file_helpers::MakeUniqueFolder(first));
  ASSERT_TRUE(file_helpers::MakeUniqueFolder(second));
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.starts_with(tmp.Sub("vt_")) && !first.ends_with("XXXXXX"));
  EXPECT_EQ(file_helpers::EntryAt(first), EntryKind::Folder);
  // The mask leaves out the set-id and sticky bits and compares just the nine permission bits.
  EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_all);

  std::string file = tmp.Sub("rules-XXXXXX.tmp");
  // The 4 is the length of ".tmp", the part after the six letters that has to stay as it is.
  const int fd = file_helpers::MakeUniqueFile(file, 4);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(file_helpers::WriteAll(fd, "rules", file));
  file_helpers::CloseFile(fd);
  EXPECT_TRUE(file.starts_with(tmp.Sub("rules-")) && file.ends_with(".tmp") && file.find("XXXXXX") == std::string::npos);
  EXPECT_EQ(*file_helpers::ReadUserFile(file), "rules");
  EXPECT_EQ(file_helpers::PermissionsAt(file), 0600u);
  EXPECT_EQ(file_helpers::PermissionsAt(first), 0700u);
  EXPECT_FALSE(file_helpers::PermissionsAt(tmp.Sub("gone")));
}

TEST(FileSystem, DescriptorModes) {
  ScopedTempDir tmp;
  const std::string path = tmp.Sub("log");
  for (const char* line : {"one\n", "two\n"}) {
    // The file is opened anew for each line: the first open has to create it, the second has to
    // keep "one\n" and write behind it.
    const int fd = file_helpers::OpenFile(path, OpenFor::Append);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(file_helpers::WriteAll(fd, line, path));
    EXPECT_TRUE(file_helpers::CloseFile(fd));
  }
  EXPECT_EQ(*file_helpers::ReadUserFile(path), "one\ntwo\n");

  // The loop above left the file in place, so creating it as new has to fail.
  EXPECT_EQ(file_helpers::OpenFile(path, OpenFor::CreateNew), -1);
  EXPECT_EQ(errno, EEXIST);

  const int in = file_helpers::OpenFile(path, OpenFor::Read);
  ASSERT_GE(in, 0);
  char buffer[16];
  // Asks for 3 of the 8 bytes in the file. No terminator is written, so the next check builds its
  // string with an explicit length.
  EXPECT_EQ(file_helpers::ReadSome(in, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "one");
  file_helpers::CloseFile(in);
  EXPECT_EQ(file_helpers::OpenFile(tmp.Sub("missing"), OpenFor::Read), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST(FileSystem, RenameReplacesAFileAndRemoveLeavesFolders) {
  ScopedTempDir tmp;
  std::ofstream(tmp.Sub("new")) << "new";
  std::ofstream(tmp.Sub("old")) << "old";
  // The target already holds "old", so the move has to replace an existing file.
  ASSERT_TRUE(file_helpers::RenameFile(tmp.Sub("new"), tmp.Sub("old")));
  EXPECT_EQ(*file_helpers::ReadUserFile(tmp.Sub("old")), "new");
  EXPECT_EQ(file_helpers::EntryAt(tmp.Sub("new")), EntryKind::Missing);

  ASSERT_TRUE(file_helpers::MakeFolder(tmp.Sub("dir"), 0700));
  EXPECT_FALSE(file_helpers::MakeFolder(tmp.Sub("dir"), 0700));
  EXPECT_EQ(errno, EEXIST);
  // The folder is empty, so it is refused for being a folder and not for its contents. The next
  // check needs it to be still there.
  EXPECT_FALSE(file_helpers::RemoveFile(tmp.Sub("dir")));
  EXPECT_TRUE(file_helpers::FolderWritable(tmp.Sub("dir")));
  EXPECT_FALSE(file_helpers::FolderWritable(tmp.Sub("none")));
}

}  // namespace
