/*
 * Checks error values that carry a typed cause behind a printed text. A small kind defined here is
 * wrapped and then looked up again by its type, while plain errors show that comparison goes by
 * identity. The errno tests cover both uses of a system error: asking what class it is, and
 * printing it in fixed lower-case words after a context.
 */
#include "common/errs/errs.hpp"

#include <cerrno>
#include <utility>

#include <gtest/gtest.h>

#include "common/errs/errno_text.hpp"

namespace {

// A kind known only to this test; its code is public so the test can see that the very value
// survived the wrapping.
class CodedError : public errs::ErrorBase {
 public:
  explicit CodedError(int code) : code_(code) {}
  std::string Error() const override { return "coded " + std::to_string(code_); }
  int code_;
};

TEST(Errs, KindsAreFoundThroughTheWrapChain) {
  errs::Error inner = errs::Make<CodedError>(7);
  errs::Error outer = errs::Wrap("outer: ", inner);
  EXPECT_EQ(outer.Text(), "outer: coded 7");
  ASSERT_NE(outer.As<CodedError>(), nullptr);
  EXPECT_EQ(outer.As<CodedError>()->code_, 7);
  EXPECT_TRUE(outer.Wraps(inner));
  // Wrapping has a direction: the inner error knows nothing of the outer one.
  EXPECT_FALSE(inner.Wraps(outer));
  EXPECT_FALSE(errs::New("x").Is<CodedError>());
}

TEST(Errs, IdentityNotTextDecidesEquality) {
  errs::Error a = errs::New("same");
  errs::Error b = errs::New("same");
  EXPECT_FALSE(a == b);
  // A copy keeps the identity of its source, unlike a second New with the same text.
  errs::Error copy = a;
  EXPECT_TRUE(a == copy);
}

TEST(Errs, SystemErrorsClassifyErrno) {
  auto denied = errs::FromErrno(EACCES, "open x");
  ASSERT_TRUE(denied.Is<errs::SystemError>());
  EXPECT_TRUE(denied.As<errs::SystemError>()->IsPermission());
  EXPECT_FALSE(errs::FromErrno(ENOENT, "").As<errs::SystemError>()->IsPermission());
  EXPECT_TRUE(errs::FromErrno(ENOENT, "").As<errs::SystemError>()->IsNotExist());
}

TEST(Errs, OperatingSystemErrorsReadAsTheClientPrintsThemEverywhere) {
  const std::pair<int, const char*> cases[] = {
      {ENOENT, "read /x: no such file or directory"},
      {EISDIR, "read /x: is a directory"},
      {EACCES, "read /x: permission denied"},
      {ENOTDIR, "read /x: not a directory"},
      {ECONNREFUSED, "read /x: connection refused"},
      {ECONNRESET, "read /x: connection reset by peer"},
      {ENOSPC, "read /x: no space left on device"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(errs::FromErrno(code, "read /x").Text(), text);
  // With an empty context the text is the reason alone, with no leading ": ".
  EXPECT_EQ(errs::FromErrno(EEXIST, "").Text(), "file exists");
  EXPECT_EQ(errs::ErrnoText(ETIMEDOUT), "connection timed out");
}

// Values only some C libraries define come from the platform's own table, after the common one.
TEST(Errs, ErrnoValuesOfThePosixLibrariesOnlyHaveTheirTexts) {
  EXPECT_EQ(errs::ErrnoText(EHOSTDOWN), "host is down");
  EXPECT_EQ(errs::ErrnoText(EDQUOT), "disk quota exceeded");
}

}  // namespace
