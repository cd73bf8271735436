// Tests of the credentials view of service keys.
#include <gtest/gtest.h>

#include "commands/resource/key/key.hpp"

namespace commands::resource::key {
namespace {

TEST(PrintMap, ValuesInDefaultFormattingAndNestedMapsAsBlocks) {
  EXPECT_EQ(printMap({}), "");
  const text::Map credentials{{"port", 443.0},
                              {"big", 1000000.0},
                              {"tls", true},
                              {"none", nullptr},
                              {"hosts", text::List{"a", 2.5}},
                              {"empty", text::Map{}},
                              {"db", text::Map{{"user", "u"}, {"list", text::List{text::Map{{"k", "v"}}}}}}};
  EXPECT_EQ(printMap(credentials),
            "         \n"
            "big:     1e+06\n"
            "db:      \n"
            "         list:   [map[k:v]]\n"
            "         user:   u\n"
            "         \n"
            "empty:   \n"
            "hosts:   [a 2.5]\n"
            "none:    <nil>\n"
            "port:    443\n"
            "tls:     true\n");
}

}  // namespace
}  // namespace commands::resource::key
