// Tests of the semantic-version comparison, the minimum client version and file checksums.
#include "helpers/helpers.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "common/encoding/encoding.hpp"

#include "veltric/env.hpp"

namespace helpers {
namespace {

// Checks the ordering of versions, the minimum-version test that uses the same padding, and SHA-1
// digests of files for content, many-block input and memory use. The version tests are tables,
// with -1, 0 or 1 as the outcome of a comparison. The file tests write to the temporary folder
// under a name holding the process id, so that simultaneous runs do not share a file. The memory
// test works through Linux's /proc, where it first resets the peak size and then measures how far
// one digest raises it.
TEST(CompareVersion, OrdersBySemanticVersionPrecedence) {
  struct Case {
    std::string a, b;
    int want;
  };
  // Numeric parts compare as numbers: 1.10.0 is above 1.9.0 and beta.11 above beta.2, where a text
  // comparison would say the reverse. Build metadata after "+" has no weight. A version that does
  // not parse ranks below one that does, and "x" against "y" gives -1 rather than 0, so a zero
  // cannot be expected for two unreadable versions.
  const Case cases[] = {
      {"0.1.1", "0.1.1", 0},
      {" 0.1.1 ", "0.1.1", 0},
      {"", "0.0.0", 0},
      {"1", "1.0.0", 0},
      {"1.2", "1.2.0", 0},
      {"0.2.0", "0.1.1", 1},
      {"0.1.0", "0.1.1", -1},
      {"1.10.0", "1.9.0", 1},
      {"1.0.0-alpha", "1.0.0", -1},
      {"1.0.0-alpha.1", "1.0.0-alpha", 1},
      {"1.0.0-alpha.beta", "1.0.0-alpha.1", 1},
      {"1.0.0-beta.11", "1.0.0-beta.2", 1},
      {"1.0.0-rc.1", "1.0.0-beta.11", 1},
      {"1.0.0+build.5", "1.0.0+build.1", 0},
      {"1.2-beta", "9.9.9", -1},  // padded to 1.2-beta.0, which does not parse
      {"x", "1.0.0", -1},
      {"x", "y", -1},
      {"1.0.0", "y", 1},
      {"01.0.0", "1.0.0", -1},
      {"1.0.0.1", "1.0.0", -1},
      {"v1.0.0", "1.0.0", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    EXPECT_EQ(CompareVersion(c.a, c.b), c.want);
  }
}

TEST(IsMinCLIVersion, ComparesAgainstTheClientPaddedAsCompareVersion) {
  // The rows below are chosen around this version. The assertion stops the test when the client's
  // version changes, so that the table is adapted first.
  ASSERT_EQ(veltric::kClientVersion, "0.13.1");
  struct Case {
    std::string minimum;
    bool met;
  };
  // A pre-release precedes its release, so 0.13.1-beta is met by 0.13.1. "1.2-beta" looks newer
  // but is met too, as it does not parse once padded.
  const Case cases[] = {
      {"0.13.1", true}, {"0.9.0", true}, {"0.13.1-beta", true}, {"0.14.0", false}, {"1.0.0", false},
      // Padded and trimmed as CompareVersion does; what still does not parse counts as 0.0.0.
      {"1.0", false},   {"1", false},    {"0.13", true},        {" 9.0.0", false},
      {"", true},       {"x", true},     {"1.2-beta", true},    {"1.2.3.4", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsMinCLIVersion(c.minimum), c.met) << "'" << c.minimum << "'";
}

TEST(CheckSha1, MatchesOnlyTheLowerCaseDigestOfAReadableFile) {
  const auto path = std::filesystem::temp_directory_path() / ("tc-sha1-" + std::to_string(::getpid()));
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // it is read.
  std::ofstream(path, std::ios::binary) << "abc";
  const std::string digest = "a9993e364706816aba3e25717850c26c9cd0d89d";  // FIPS 180-4 example
  EXPECT_TRUE(CheckSha1(path.string(), digest));
  EXPECT_FALSE(CheckSha1(path.string(), "A9993E364706816ABA3E25717850C26C9CD0D89D"));
  EXPECT_FALSE(CheckSha1(path.string(), digest + " "));
  auto raw = CalculateFileSha1(path.string());
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->size(), 20u);
  std::filesystem::remove(path);
  // A file that cannot be read gives a plain false here, while CalculateFileSha1 reports an error.
  EXPECT_FALSE(CheckSha1(path.string(), digest));
  EXPECT_FALSE(CalculateFileSha1(path.string()));
}

TEST(CalculateFileSha1, DigestsFilesOfManyBlocks) {
  const auto path = std::filesystem::temp_directory_path() / ("tc-sha1-blocks-" + std::to_string(::getpid()));
  // A million bytes are exactly 15625 blocks of 64, so the padding falls into a block of its own;
  // the empty file consists of padding alone.
  for (const auto& [bytes, want] : {std::pair<std::string, std::string>{"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
                                    {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"}}) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    auto digest = CalculateFileSha1(path.string());
    ASSERT_TRUE(digest) << digest.error().Text();
    EXPECT_EQ(encoding::HexEncode(*digest), want) << bytes.size() << " bytes";
  }
  std::filesystem::remove(path);
}

// The peak resident memory of the process (VmHWM, kB); a write of "5" to clear_refs sets it to the present size.
long peakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The label is six characters long; stol skips the blanks after it and stops before the unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  // No size is negative, so the caller's check for a value above 0 catches a missing line.
  return -1;
}

// A file's digest holds one block at a time: a 256 MiB file (sparse, so neither disk nor page cache
// fills) raises the peak by far less than its size.
TEST(CalculateFileSha1, MemoryStaysFlatWhateverTheFileSize) {
  const auto path = std::filesystem::temp_directory_path() / ("tc-sha1-sparse-" + std::to_string(::getpid()));
  constexpr std::uintmax_t kSize = std::uintmax_t{256} << 20;
  std::ofstream(path, std::ios::binary).close();
  std::filesystem::resize_file(path, kSize);
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    // The write is buffered and may reach the kernel only on closing, so the stream's state is
    // tested after that.
    reset.close();
    ASSERT_FALSE(reset.fail()) << "the peak resident size cannot be reset";
  }
  const long before = peakResidentKiB();
  ASSERT_GT(before, 0);
  auto digest = CalculateFileSha1(path.string());
  const long grown = peakResidentKiB() - before;
  // Removed before the assertions, so a failure leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(digest) << digest.error().Text();
  EXPECT_EQ(encoding::HexEncode(*digest), "7b91dbdc56c5781edf6c8847b4aa6965566c5c75");
  // The limit is 32 MiB, an eighth of the file; holding the whole file would add about 262144 kB.
  EXPECT_LT(grown, 32 * 1024) << "the digest's peak grew by " << grown << " kB";
}

}  // namespace
}  // namespace helpers
