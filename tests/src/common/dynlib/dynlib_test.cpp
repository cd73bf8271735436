// Run-time loading: binding functions and data, and the texts of the loader's failures.
#include "common/dynlib/dynlib.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(LibraryTest, BindsAFunctionThatCanBeCalled) {
  auto libc = dynlib::Library::Open("libc.so.6");
  ASSERT_TRUE(libc) << libc.error().Text();
  // The pointer takes its type from the declaration of strlen, so the bound address is called with
  // the right signature and no cast.
  decltype(&std::strlen) length = nullptr;
  ASSERT_TRUE(libc->Bind(length, "strlen"));
  EXPECT_EQ(length("talvane"), 7u);
}

TEST(LibraryTest, FailuresNameTheFileAndTheLoadersReason) {
  auto missing = dynlib::Library::Open("libtalvane-no-such-library.so.0");
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error().Text(), StartsWith("libtalvane-no-such-library.so.0: "));
  EXPECT_THAT(missing.error().Text(), HasSubstr("No such file"));

  auto libc = dynlib::Library::Open("libc.so.6");
  ASSERT_TRUE(libc);
  int (*none)() = nullptr;
  // The file opens and only the symbol is missing, yet the text must still begin with the name
  // given to Open.
  auto bound = libc->Bind(none, "talvane_no_such_symbol");
  ASSERT_FALSE(bound);
  EXPECT_THAT(bound.error().Text(), StartsWith("libc.so.6: "));
  EXPECT_THAT(bound.error().Text(), HasSubstr("talvane_no_such_symbol"));
  // A failed Bind leaves the caller's pointer as it was, here null.
  EXPECT_EQ(none, nullptr);
}
