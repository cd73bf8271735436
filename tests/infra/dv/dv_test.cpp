// The error text of dv::Error, the version text and the optional-value helpers.
#include "infra/dv/dv.hpp"

#include <gtest/gtest.h>

namespace dv {
namespace {

// Each part brings its own separator, so a missing part leaves a trace: message "M" alone gives "M
// " with the trailing space, and exception "E" alone with status 500 gives "E: (HTTP 500)". Status
// 0 drops the suffix, and a wrapped failure replaces the whole text, even when "E" and "M" are
// set.
TEST(Error, Text) {
  struct Case {
    Error err;
    std::string want;
  };
  const Case cases[] = {
      {Error(404, "E", "M"), "E: M (HTTP 404)"},
      {Error(500, "E", ""), "E: (HTTP 500)"},
      {Error(0, "", "M"), "M "},
      {Error(0, "", ""), ""},
      {Error(520, "E", "M", errs::New("dial tcp 127.0.0.1:1: connect: connection refused")),
       "dial tcp 127.0.0.1:1: connect: connection refused"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.err.Text(), c.want);

  errs::Error wrapped = MakeError(599, "", "", errs::Make<errs::TextError>("timeout"));
  ASSERT_NE(wrapped.As<Error>(), nullptr);
  EXPECT_EQ(wrapped.As<Error>()->StatusCode, 599);
  EXPECT_EQ(wrapped.Text(), "timeout");
  EXPECT_TRUE(wrapped.Is<errs::TextError>());  // the wrapped failure is reachable
}

TEST(Version, Text) {
  EXPECT_EQ(Version().String(), "v0.1.0-alpha");
  EXPECT_EQ((VersionInfo{1, 2, 3, ""}.String()), "v1.2.3");
}

TEST(Optional, GetAndMakers) {
  std::optional<std::int64_t> none;
  EXPECT_EQ(Get(none), 0);
  // With a fallback the result is no longer a plain integer, since "-" must fit too; the test
  // therefore compares through String().
  EXPECT_EQ(Get(none, "-").String(), "-");
  EXPECT_EQ(Get(Int(7), "-").String(), "7");
  EXPECT_EQ(GetOk(none), (std::pair<std::int64_t, bool>{0, false}));
  EXPECT_EQ(GetOk(String("a")), (std::pair<std::string, bool>{"a", true}));
  EXPECT_EQ(GetOk(5), (std::pair<int, bool>{5, true}));
  const bool* nullBool = nullptr;
  // A null pointer counts as absent and yields the type's zero value, false here.
  EXPECT_EQ(GetOk(nullBool), (std::pair<bool, bool>{false, false}));
  auto a = Bool(true), b = Bool(true);
  *a = false;
  EXPECT_TRUE(*b);  // each call makes its own value
}

}  // namespace
}  // namespace dv
