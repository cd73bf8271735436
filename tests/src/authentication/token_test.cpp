// Tests of the token text and of the token errors' texts.
#include "authentication/token.hpp"

#include <gtest/gtest.h>

namespace authentication {
namespace {

TEST(TokenTest, Text) {
  EXPECT_EQ((Token{"abc", "r", "Bearer"}).Text(), "Bearer abc");
  EXPECT_EQ((Token{"abc", "r", ""}).Text(), "abc");
  EXPECT_EQ((Token{"", "", ""}).Text(), "");
}

TEST(TokenErrorTest, Texts) {
  EXPECT_EQ(InvalidTokenError("expired").Error(), "Invalid token: expired");
  EXPECT_EQ(InvalidGrantTypeError("bad").Error(), "Invalid grant type: bad");
  EXPECT_EQ(ServerError(400, "VTNIM0608E", "nope").Error(),
            "Remote server error. Status code: 400, error code: VTNIM0608E, message: nope");
}

}  // namespace
}  // namespace authentication
