// Tests of GetFullURL and CleanPath.
#include "api/url.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace api {
namespace {

TEST(URLHelpersTest, PathsAreCleanedAndQueriesKept) {
  struct Case {
    std::string base, path, full;
  };
  // Cleaning stops at the first ? or #, so "a//b/../c" in a query and "//x" in a fragment survive.
  // A ".." cannot climb above the root, and a trailing slash is dropped.
  const std::vector<Case> cases = {
      {"https://svc.test", "", "https://svc.test/"},
      {"https://svc.test", "v1/items/", "https://svc.test/v1/items"},
      {"https://svc.test", "//v1//./items/../other", "https://svc.test/v1/other"},
      {"https://svc.test", "/../..", "https://svc.test/"},
      {"https://svc.test", "/v1/items?q=a//b/../c", "https://svc.test/v1/items?q=a//b/../c"},
      {"https://svc.test", "v1/./x/?next=/p/./q#frag//x", "https://svc.test/v1/x?next=/p/./q#frag//x"},
      {"https://svc.test", "https://other.test//x", "https://svc.test/https:/other.test/x"},  // no absolute test
      {"", "v1//items/?q=a//b", "v1//items/?q=a//b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFullURL(c.base, c.path), c.full) << c.base << " + " << c.path;
    // An empty base makes GetFullURL return the path untouched, double slash included, so the
    // equality with CleanPath is checked for the other rows alone.
    if (!c.base.empty()) {
      EXPECT_EQ(c.base + CleanPath(c.path), c.full);
    }
  }
}

}  // namespace
}  // namespace api
