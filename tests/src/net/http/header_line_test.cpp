// The bound of a reply's header line and the line splitter that keeps it.
#include "net/http/header_line.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace net::http {
namespace {

TEST(LineSplitter, LinesUpToTheBoundPassLongerOnesAreRefused) {
  const std::string tooLong = "http: response header line too long (more than 100 KiB)";
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;  // "" when the line is taken
  } cases[] = {
      {"at the bound", std::string(kMaxHeaderLineBytes - 2, 'a') + "\r\n", ""},
      {"one past the bound", std::string(kMaxHeaderLineBytes - 1, 'a') + "\r\n", tooLong},
      {"unended at the bound", std::string(kMaxHeaderLineBytes, 'a'), tooLong},
  };
  for (const auto& c : cases) {
    LineSplitter lines;
    lines.Append(c.bytes);
    auto line = lines.NextLine();
    if (c.error.empty()) {
      ASSERT_TRUE(line && *line) << c.name;
      EXPECT_EQ((*line)->size(), kMaxHeaderLineBytes - 2) << c.name;
      EXPECT_EQ(lines.LineBytes(), kMaxHeaderLineBytes) << c.name;
    } else {
      ASSERT_FALSE(line) << c.name;
      EXPECT_EQ(line.error().Text(), c.error) << c.name;
    }
  }
  LineSplitter unended;
  unended.Append(std::string(kMaxHeaderLineBytes - 1, 'a'));
  auto line = unended.NextLine();
  ASSERT_TRUE(line);
  EXPECT_FALSE(*line);  // one byte short of the bound: it may still end
}

// 32 MiB of one line in reads of 4 KiB: refused once the bound is passed, no more than a read past it held.
TEST(LineSplitter, AnEndlessLineIsRefusedAtTheBound) {
  LineSplitter lines;
  const std::string piece(4096, 'a');
  size_t fed = 0;
  errs::Result<std::optional<std::string>> line = std::optional<std::string>();
  for (; fed < (size_t{32} << 20) && line && !*line; fed += piece.size()) {
    lines.Append(piece);
    line = lines.NextLine();
  }
  ASSERT_FALSE(line);
  EXPECT_LE(fed, kMaxHeaderLineBytes + piece.size());
  EXPECT_LE(lines.Buffered(), kMaxHeaderLineBytes + piece.size());
}

}  // namespace
}  // namespace net::http
