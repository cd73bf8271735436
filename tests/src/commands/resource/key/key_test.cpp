// Tests of the credentials view of service keys.
#include <gtest/gtest.h>

#include "commands/resource/key/key.hpp"
#include "terminal/color.hpp"

namespace commands::resource::key {
namespace {

// The lines without the blanks that pad the last column.
std::string trimmed(const std::string& text) {
  std::string out, line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    out += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    line.clear();
  }
  return out + line;
}

TEST(PrintMap, ValuesInDefaultFormattingAndNestedMapsAsBlocks) {
  terminal::SetNoColor(true);
  EXPECT_EQ(printMap({}), "");
  const text::Map credentials{{"port", 443.0},
                              {"big", 1000000.0},
                              {"tls", true},
                              {"none", nullptr},
                              {"hosts", text::List{"a", 2.5}},
                              {"empty", text::Map{}},
                              {"db", text::Map{{"user", "u"}, {"list", text::List{text::Map{{"k", "v"}}}}}}};
  EXPECT_EQ(trimmed(printMap(credentials)),
            "\n"
            "big:     1e+06\n"
            "db:\n"
            "         list:   [map[k:v]]\n"
            "         user:   u\n"
            "\n"
            "empty:\n"
            "hosts:   [a 2.5]\n"
            "none:    <nil>\n"
            "port:    443\n"
            "tls:     true\n");
}

}  // namespace
}  // namespace commands::resource::key
