// Tests of the semantic-version comparison.
#include "helpers/helpers.hpp"

#include <gtest/gtest.h>

namespace helpers {
namespace {

TEST(CompareVersion, OrdersBySemanticVersionPrecedence) {
  struct Case {
    std::string a, b;
    int want;
  };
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

}  // namespace
}  // namespace helpers
