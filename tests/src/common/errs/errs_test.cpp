#include "common/errs/errs.hpp"

#include <cerrno>

#include <gtest/gtest.h>

namespace {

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
  EXPECT_FALSE(inner.Wraps(outer));
  EXPECT_FALSE(errs::New("x").Is<CodedError>());
}

TEST(Errs, IdentityNotTextDecidesEquality) {
  errs::Error a = errs::New("same");
  errs::Error b = errs::New("same");
  EXPECT_FALSE(a == b);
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

}  // namespace
