// Tests of FileExists, ReadFile, ReadUserFile and CopyFile.
#include "common/file_helpers/file_helpers.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "support/read_file.hpp"
#include "support/scoped_env.hpp"

namespace {

using test_support::ReadWholeFile;
using test_support::ScopedTempDir;

// The answer follows symbolic links and does not depend on the kind of file: a folder and a named
// pipe count, while a link whose target is gone, a path below a regular file and an empty path do
// not.
TEST(FileExists, AnythingWhoseInformationCanBeRead) {
  ScopedTempDir tmp;
  std::ofstream(tmp.Sub("file")) << "x";
  std::filesystem::create_directory(tmp.Sub("dir"));
  std::filesystem::create_symlink(tmp.Sub("missing"), tmp.Sub("dangling"));
  // Nobody opens the other end of this pipe, so a FileExists that opened it for reading in
  // blocking mode would hang the test.
  ASSERT_EQ(::mkfifo(tmp.Sub("fifo").c_str(), 0600), 0);

  EXPECT_TRUE(file_helpers::FileExists(tmp.Sub("file")));
  EXPECT_TRUE(file_helpers::FileExists(tmp.Sub("dir")));
  EXPECT_TRUE(file_helpers::FileExists(tmp.Sub("fifo")));
  EXPECT_FALSE(file_helpers::FileExists(tmp.Sub("missing")));
  EXPECT_FALSE(file_helpers::FileExists(tmp.Sub("dangling")));
  EXPECT_FALSE(file_helpers::FileExists(tmp.Sub("file/below")));
  EXPECT_FALSE(file_helpers::FileExists(""));
}

TEST(ReadUserFile, ReadsEveryByteAndNamesTheFailingStep) {
  ScopedTempDir tmp;
  std::string bytes(200 * 1024, '\0');  // more than one read's worth, with NULs
  // The cast keeps the low eight bits, so index 37 gives 259 and is stored as 3. As 7 is odd, each
  // run of 256 bytes holds every byte value once, NUL and newline included.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before it is read back.
  std::ofstream(tmp.Sub("big"), std::ios::binary) << bytes;
  std::ofstream(tmp.Sub("empty"));

  EXPECT_EQ(file_helpers::ReadUserFile(tmp.Sub("big")).value(), bytes);
  EXPECT_EQ(file_helpers::ReadUserFile(tmp.Sub("empty")).value(), "");

  auto missing = file_helpers::ReadUserFile(tmp.Sub("missing"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "open " + tmp.Sub("missing") + ": no such file or directory");
  // An ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(missing.error().As<errs::SystemError>(), nullptr);
  EXPECT_TRUE(missing.error().As<errs::SystemError>()->IsNotExist());
}

// The bytes in order, in blocks no larger than kUserFileBlock; a reader's failure ends the read; the
// refusals are ReadUserFile's.
TEST(ReadUserFileBlocks, HandsOverTheFileInBlocksInOrder) {
  ScopedTempDir tmp;
  // Three full blocks and a tail of 5 bytes: with no block above kUserFileBlock, at least four
  // calls are needed. The check below is a lower bound, as a reader may also hand over shorter
  // blocks.
  std::string bytes(3 * file_helpers::kUserFileBlock + 5, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13);
  std::ofstream(tmp.Sub("big"), std::ios::binary) << bytes;
  std::string joined;
  std::size_t blocks = 0;
  auto read = file_helpers::ReadUserFileBlocks(tmp.Sub("big"), [&](std::string_view block) -> errs::Result<> {
    EXPECT_LE(block.size(), file_helpers::kUserFileBlock);
    // The view is copied while the callback runs, so nothing here relies on the block staying
    // valid after the callback returns.
    joined.append(block);
    ++blocks;
    return {};
  });
  ASSERT_TRUE(read) << read.error().Text();
  EXPECT_EQ(joined, bytes);
  EXPECT_GE(blocks, 4u);

  blocks = 0;
  auto stopped = file_helpers::ReadUserFileBlocks(tmp.Sub("big"), [&](std::string_view) -> errs::Result<> {
    ++blocks;
    return errs::Fail("no room");
  });
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().Text(), "no room");
  // One call in all: the failure of the first block stops the read although more of the file is
  // left, and its text comes back unchanged.
  EXPECT_EQ(blocks, 1u);

  ASSERT_EQ(::mkfifo(tmp.Sub("fifo").c_str(), 0600), 0);
  // A refusal must come before the first block. For "big" this means the size is judged up front,
  // since the file passes its limit by its last byte alone.
  auto none = [](std::string_view) -> errs::Result<> {
    ADD_FAILURE() << "a block of what is refused";
    return {};
  };
  for (const std::string name : {"fifo", "missing", "big"}) {
    const std::size_t limit = name == "big" ? bytes.size() - 1 : file_helpers::kMaxUserFileSize;
    auto refused = file_helpers::ReadUserFileBlocks(tmp.Sub(name), none, limit);
    auto whole = file_helpers::ReadUserFile(tmp.Sub(name), limit);
    ASSERT_FALSE(refused) << name;
    ASSERT_FALSE(whole) << name;
    EXPECT_EQ(refused.error().Text(), whole.error().Text());
  }
}

TEST(ReadUserFile, ReadsRegularFilesUpToTheLimitAndRefusesEverythingElseWithoutWaiting) {
  ScopedTempDir tmp;
  const std::size_t limit = file_helpers::kMaxUserFileSize;
  // Pins the default limit to 16777216 bytes, because the expected message below spells it out as
  // "16 MiB".
  ASSERT_EQ(limit, std::size_t{16} << 20);
  // The length 4 is passed because a string built from the bare literal would end at the NUL and
  // hold just "k".
  std::ofstream(tmp.Sub("small"), std::ios::binary) << std::string("k\0y\n", 4);
  std::ofstream(tmp.Sub("empty"));
  std::filesystem::create_directory(tmp.Sub("dir"));
  ASSERT_EQ(::mkfifo(tmp.Sub("fifo").c_str(), 0600), 0);
  std::ofstream(tmp.Sub("at-limit"));
  // Growing an empty file fills it with zero bytes, which sets the exact sizes on both sides of
  // the boundary, 16777216 and 16777217, without writing the data out.
  std::filesystem::resize_file(tmp.Sub("at-limit"), limit);
  std::ofstream(tmp.Sub("over-limit"));
  std::filesystem::resize_file(tmp.Sub("over-limit"), limit + 1);
  std::filesystem::create_symlink(tmp.Sub("small"), tmp.Sub("link"));

  using Reason = file_helpers::RefusedFileError::Reason;
  // Each row has one of three outcomes: a size means the read succeeds, a reason means the file is
  // refused, and neither means the system reports that the file does not exist.
  const struct {
    std::string path;
    std::optional<std::size_t> size;  // read whole, this many bytes
    std::optional<Reason> refused;    // refused for this reason
    std::string error;
  } cases[] = {
      {tmp.Sub("small"), 4, {}, ""},
      {tmp.Sub("link"), 4, {}, ""},
      {tmp.Sub("empty"), 0, {}, ""},
      {tmp.Sub("at-limit"), limit, {}, ""},
      {tmp.Sub("over-limit"), {}, Reason::TooLarge, tmp.Sub("over-limit") + " is larger than 16 MiB."},
      {tmp.Sub("fifo"), {}, Reason::NotRegular, tmp.Sub("fifo") + " is not a regular file."},
      {tmp.Sub("dir"), {}, Reason::NotRegular, tmp.Sub("dir") + " is not a regular file."},
      {"/dev/zero", {}, Reason::NotRegular, "/dev/zero is not a regular file."},
      {tmp.Sub("missing"), {}, {}, "open " + tmp.Sub("missing") + ": no such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto started = std::chrono::steady_clock::now();
    auto read = file_helpers::ReadUserFile(c.path);
    // A pipe without a writer could block and /dev/zero never ends, so both have to be turned away
    // by their type. Five seconds leaves ample time for the 16 MiB read.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // This asks whether a size is given, not whether it is above zero, so the empty file with its
    // size of 0 takes this branch too.
    if (c.size) {
      ASSERT_TRUE(read) << read.error().Text();
      EXPECT_EQ(read->size(), *c.size);
      continue;
    }
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().Text(), c.error);
    const auto* refused = read.error().As<file_helpers::RefusedFileError>();
    // A missing file is no refusal: callers can tell the two apart by the error's type, so
    // RefusedFileError must be absent and SystemError present.
    if (!c.refused) {
      EXPECT_EQ(refused, nullptr);
      ASSERT_NE(read.error().As<errs::SystemError>(), nullptr);
      EXPECT_TRUE(read.error().As<errs::SystemError>()->IsNotExist());
      continue;
    }
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->Why(), *c.refused);
    EXPECT_EQ(refused->Path(), c.path);
  }
  // The table compares sizes alone; this checks the bytes, with the NUL in the middle.
  EXPECT_EQ(file_helpers::ReadUserFile(tmp.Sub("small")).value(), std::string("k\0y\n", 4));
}

TEST(ReadUserFile, HoldsFilesThatReportNoSizeToTheLimit) {
  // /proc files report size 0 and still have content: the limit counts the bytes read.
  auto whole = file_helpers::ReadUserFile("/proc/self/status");
  ASSERT_TRUE(whole) << whole.error().Text();
  // Makes sure the limit of 10 used next really is below the content's length.
  ASSERT_GT(whole->size(), 10u);
  auto cut = file_helpers::ReadUserFile("/proc/self/status", 10);
  ASSERT_FALSE(cut);
  // The small limit is worded in bytes, while the default one is worded in MiB.
  EXPECT_EQ(cut.error().Text(), "/proc/self/status is larger than 10 bytes.");
}

TEST(CopyFile, CopiesBytesAndPermissionBitsOverAnExistingFile) {
  ScopedTempDir tmp;
  std::string content(200000, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  std::ofstream(tmp.Sub("src"), std::ios::binary) << content;
  // A file made by a stream gets no execute bits, so finding 0751 on the destination shows that
  // the mode was copied, and onto a file that already existed.
  ASSERT_EQ(::chmod(tmp.Sub("src").c_str(), 0751), 0);
  // Without truncation, 100000 of these bytes would remain after the copied 200000.
  std::ofstream(tmp.Sub("dest")) << std::string(300000, 'y');  // longer: must be truncated

  ASSERT_TRUE(file_helpers::CopyFile(tmp.Sub("src"), tmp.Sub("dest")));
  EXPECT_EQ(ReadWholeFile(tmp.Sub("dest")), content);
  struct stat info {};
  ASSERT_EQ(::stat(tmp.Sub("dest").c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 07777, 0751u);
}

TEST(CopyFile, RefusesWhatIsNotARegularFile) {
  ScopedTempDir tmp;
  std::filesystem::create_directory(tmp.Sub("dir"));
  ASSERT_EQ(::mkfifo(tmp.Sub("fifo").c_str(), 0600), 0);
  for (const char* name : {"dir", "fifo"}) {
    auto result = file_helpers::CopyFile(tmp.Sub(name), tmp.Sub("dest"));
    ASSERT_FALSE(result) << name;
    EXPECT_EQ(result.error().Text(), tmp.Sub(name) + " is not a regular file.");
    // The source is refused without leaving a destination behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(tmp.Sub("dest")));
  }
}

TEST(CopyFile, ReportsTheFailingStep) {
  ScopedTempDir tmp;
  auto missing = file_helpers::CopyFile(tmp.Sub("missing"), tmp.Sub("dest"));
  ASSERT_FALSE(missing);
  auto* sys = missing.error().As<errs::SystemError>();
  ASSERT_NE(sys, nullptr);
  EXPECT_TRUE(sys->IsNotExist());
  EXPECT_FALSE(std::filesystem::exists(tmp.Sub("dest")));

  std::ofstream(tmp.Sub("src")) << "x";
  // The source exists by now, so the failure comes from the destination: missing parent folders
  // are not created.
  EXPECT_FALSE(file_helpers::CopyFile(tmp.Sub("src"), tmp.Sub("no/such/dest")));
}

}  // namespace
