// Canonical header names and the header map's operations.
#include "net/http/header.hpp"

#include <gtest/gtest.h>

namespace net::http {
namespace {

TEST(CanonicalHeaderKey, Table) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"content-type", "Content-Type"},  {"ACCEPT-LANGUAGE", "Accept-Language"},
      {"x-auth-refresh-token", "X-Auth-Refresh-Token"}, {"www-authenticate", "Www-Authenticate"},
      {"a", "A"},                        {"foo bar", "foo bar"},  // not a token: unchanged
      {"", ""},                          {"-x-", "-X-"},
  };
  for (const auto& c : cases) EXPECT_EQ(CanonicalHeaderKey(c.in), c.want) << c.in;
}

TEST(Header, OperationsCanonicaliseAndIterateInNameOrder) {
  Header h;
  h.Add("accept-language", "de");
  h.Add("Accept-Language", "en");
  h.Set("user-agent", "x");
  h.Set("User-Agent", "y");
  h.Add("accept", "");
  EXPECT_EQ(h.Values("ACCEPT-LANGUAGE"), (std::vector<std::string>{"de", "en"}));
  EXPECT_EQ(h.Get("user-agent"), "y");
  EXPECT_TRUE(h.Has("accept"));
  EXPECT_EQ(h.Get("accept"), "");
  EXPECT_EQ(h.Get("missing"), "");
  EXPECT_TRUE(h.Values("missing").empty());

  std::vector<std::string> names;
  for (const auto& [name, values] : h) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Accept", "Accept-Language", "User-Agent"}));

  h.Del("accept");
  EXPECT_FALSE(h.Has("Accept"));
}

TEST(Header, CredentialFieldsAreTheSendersOnly) {
  for (const char* name : {"Authorization", "authorization", "Cookie", "Cookie2", "Www-Authenticate", "X-Auth-Token",
                           "X-Auth-Refresh-Token", "X-Api-Key", "Apikey", "X-Access-Token", "Client-Secret",
                           "X-Passcode", "Password"}) {
    EXPECT_TRUE(IsCredentialHeader(name)) << name;
  }
  for (const char* name : {"Proxy-Authorization", "Accept", "Content-Type", "User-Agent", "X-Bss-Account", "Referer"}) {
    EXPECT_FALSE(IsCredentialHeader(name)) << name;
  }
}

}  // namespace
}  // namespace net::http
