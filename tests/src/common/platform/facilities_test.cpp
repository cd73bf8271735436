// Tests of the facilities each operating system implements on its own: the secure random source and text
// streams (also built for Windows, tests/windows).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/random.hpp"
#include "common/platform/text_stream.hpp"

namespace {

TEST(SecureRandom, FillsEveryByteOfALargeBufferAndDiffersEachTime) {
  std::vector<unsigned char> first(1 << 20, 0);
  ASSERT_TRUE(platform::FillSecureRandom(first.data(), first.size()));
  // About one byte in 256 is zero; a part left unfilled would show as many more.
  const auto zeros = std::count(first.begin(), first.end(), 0);
  EXPECT_LT(zeros, static_cast<long>(first.size() / 100));
  EXPECT_NE(std::count(first.end() - 64, first.end(), 0), 64);
  std::vector<unsigned char> second(first.size(), 0);
  ASSERT_TRUE(platform::FillSecureRandom(second.data(), second.size()));
  EXPECT_NE(first, second);
  EXPECT_TRUE(platform::FillSecureRandom(nullptr, 0));
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

TEST(TextStream, ReadsTheTextAndSeeksWithinIt) {
  const std::string text("$ORIGIN example.\nwww IN A 127.0.0.1\n\0tail", 41);
  const std::unique_ptr<std::FILE, FileCloser> file(platform::OpenTextStream(text));
  ASSERT_NE(file, nullptr);
  std::string read(text.size() + 8, 'x');
  EXPECT_EQ(std::fread(read.data(), 1, read.size(), file.get()), text.size());
  read.resize(text.size());
  EXPECT_EQ(read, text);
  EXPECT_NE(std::feof(file.get()), 0);
  // Readers go back to the start of an entry by its offset.
  ASSERT_EQ(std::fseek(file.get(), 17, SEEK_SET), 0);
  EXPECT_EQ(std::ftell(file.get()), 17);
  char line[32];
  ASSERT_NE(std::fgets(line, sizeof line, file.get()), nullptr);
  EXPECT_STREQ(line, "www IN A 127.0.0.1\n");
}

}  // namespace
