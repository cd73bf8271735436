// Decoding of the claims of stored tokens: segments, padding, alphabets, types and key matching.
#include "configuration/core_config/token_info.hpp"

#include <gtest/gtest.h>

#include "common/encoding/encoding.hpp"

namespace {

using core_config::NewIAMTokenInfo;
using core_config::NewUAATokenInfo;

// A stored token whose claim segment is exactly `segment`.
std::string withSegment(const std::string& segment) { return "Bearer eyJhbGciOiJIUzI1NiJ9." + segment + ".c2ln"; }
std::string urlToken(const std::string& claims) { return withSegment(encoding::Base64RawURLEncode(claims)); }

TEST(TokenInfo, ClaimSegmentDecoding) {
  struct Case {
    const char* name;
    std::string token;
    std::string wantEmail;
  };
  const std::string claims = R"({"email":"e@x.io"})";  // 18 bytes: 24 characters, no padding needed
  const Case cases[] = {
      {"empty token", "", ""},
      {"no dot", "Bearer abc", ""},
      {"two segments", "Bearer a." + encoding::Base64RawURLEncode(claims), ""},
      {"plain", urlToken(claims), "e@x.io"},
      {"length mod 4 is 2", urlToken(R"({"email":"ab@x.io"})"), "ab@x.io"},
      {"length mod 4 is 3", urlToken(R"({"email":"abc@x.io"})"), "abc@x.io"},
      {"length mod 4 is 1", withSegment(encoding::Base64RawURLEncode(claims) + "A"), ""},
      {"url-safe alphabet", urlToken(R"({"email":"a???@x.test"})"), "a???@x.test"},
      {"standard alphabet", withSegment(encoding::Base64RawStdEncode(R"({"email":"a???@x.test"})")), "a???@x.test"},
      {"padding kept", withSegment(encoding::Base64URLEncode(R"({"email":"abc@x.io"})")), "abc@x.io"},
      {"not base64", withSegment("!!!!"), ""},
      {"not json", urlToken("email"), ""},
      {"json array", urlToken(R"(["email"])"), ""},
      {"no type word", encoding::Base64RawURLEncode("{}") + "." + encoding::Base64RawURLEncode(claims) + ".s",
       "e@x.io"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NewIAMTokenInfo(c.token).UserEmail, c.wantEmail) << c.name;
    EXPECT_EQ(NewUAATokenInfo(c.token).Email, c.wantEmail) << c.name;
  }
  // The padding cases above really exercise both paddings.
  EXPECT_EQ(encoding::Base64RawURLEncode(R"({"email":"ab@x.io"})").size() % 4, 2u);
  EXPECT_EQ(encoding::Base64RawURLEncode(R"({"email":"abc@x.io"})").size() % 4, 3u);
  EXPECT_NE(encoding::Base64RawURLEncode(R"({"email":"a???@x.test"})").find('_'), std::string::npos);
}

TEST(TokenInfo, IAMClaims) {
  auto info = NewIAMTokenInfo(urlToken(
      R"({"IAM_ID": "IBMid-1", "id": "i", "realmid": "r", "identifier": "idf", "given_name": "Ann",)"
      R"( "family_name": "Lee", "name": "Ann Lee", "email": "ann@x.io", "account": {"bss": "b1", "orvid": "o1"},)"
      R"( "sub": "s", "sub_type": "ServiceId", "exp": 60, "iss": "https://iam.test", "grant_type": "password",)"
      R"( "scope": "openid", "unknown": [1, 2]})"));
  EXPECT_EQ(info.IAMID, "IBMid-1");  // key matched without regard to case
  EXPECT_EQ(info.Fullname, "Ann Lee");
  EXPECT_EQ(info.Accounts, (core_config::AccountsInfo{"b1", "o1"}));
  EXPECT_EQ(info.SubjectType, "ServiceId");
  EXPECT_EQ(info.Expiray.Unix(), 60);
  EXPECT_EQ(info.Expiray, std::chrono::sys_seconds(std::chrono::minutes(1)));
  EXPECT_EQ(info.Scope, "openid");

  auto bare = NewIAMTokenInfo(urlToken(R"({"iam_id": "x"})"));
  EXPECT_EQ(bare.Accounts, core_config::AccountsInfo{});
  EXPECT_TRUE(bare.Expiray.IsZero());
  EXPECT_TRUE(NewIAMTokenInfo("").Expiray.IsZero());
  EXPECT_FALSE(NewIAMTokenInfo(urlToken(R"({"exp": 0})")).Expiray.IsZero());
}

TEST(TokenInfo, AWrongTypedClaimGivesTheZeroRecord) {
  for (const char* exp : {"1.5", "\"60\"", "6e1", "true", "9223372036854775808"}) {
    auto info = NewIAMTokenInfo(urlToken(std::string(R"({"iam_id": "x", "email": "e", "exp": )") + exp + "}"));
    EXPECT_EQ(info, core_config::IAMTokenInfo{}) << exp;
  }
  EXPECT_EQ(NewIAMTokenInfo(urlToken(R"({"iam_id": "x", "account": "b1"})")), core_config::IAMTokenInfo{});
  EXPECT_EQ(NewUAATokenInfo(urlToken(R"({"user_name": "u", "user_id": 5})")), core_config::UAATokenInfo{});
  // The ends of the integer range read exactly.
  const std::pair<const char*, int64_t> edges[] = {
      {"-9223372036854775808", INT64_MIN}, {"9223372036854775807", INT64_MAX}, {"9223372036854775806", INT64_MAX - 1}};
  for (const auto& [exp, unix] : edges) {
    auto info = NewIAMTokenInfo(urlToken(std::string(R"({"iam_id": "x", "exp": )") + exp + "}"));
    EXPECT_EQ(info.Expiray.Unix(), unix) << exp;
    EXPECT_EQ(info.IAMID, "x") << exp;
  }
}

TEST(TokenInfo, UAAClaims) {
  auto info = NewUAATokenInfo(urlToken(R"({"user_name": "ann", "Email": "ann@uaa.test", "user_id": "u-1"})"));
  EXPECT_EQ(info, (core_config::UAATokenInfo{"ann", "ann@uaa.test", "u-1"}));
}

}  // namespace
