// Tests of the token stores: the configuration, its Cloud Foundry half and the in-memory UAA cache.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "api/clients/token_providers.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"

namespace clients {
namespace {

using test_support::FakeServer;
using test_support::Reply;

// Checks that each token provider reads from and writes to the store it was built over: the
// configuration, its Cloud Foundry half or the memory cache. GetToken answers from the store,
// while RefreshToken posts the stored refresh token to a fake server and saves the pair it gets
// back. The answer below is served to both kinds of provider, and its type and access token are
// stored joined, as "bearer at2". A last test uses the memory cache from several threads at once.
constexpr const char* kTokens = R"({"access_token":"at2","refresh_token":"rt2","token_type":"bearer"})";

TEST(TokenStoresTest, GetTokenReadsTheStoreAndSendsNothing) {
  test_support::TempConfig config;
  config->SetIAMToken("bearer iam");
  config->CFConfig()->SetUAAToken("bearer uaa");
  auto memory = std::make_shared<UAATokenMemoryCache>();
  memory->SetUAAToken("bearer mem");
  // The null client shows that reading a token needs no connection: the provider has nothing to
  // send with.
  EXPECT_EQ(*NewIAMTokenProviderFromConfig(config.get())->GetToken(nullptr), "bearer iam");
  EXPECT_EQ(*NewUAATokenProviderFromConfig(config->CFConfig())->GetToken(nullptr), "bearer uaa");
  EXPECT_EQ(*NewUAATokenProvider(memory, [] { return std::string("http://unused.invalid"); })->GetToken(nullptr),
            "bearer mem");
}

TEST(TokenStoresTest, ARefreshStoresTheNewPairInItsStore) {
  FakeServer server;
  server.Route("POST", "/oauth/token", Reply{200, {}, kTokens});
  server.Route("POST", "/identity/token", Reply{200, {}, kTokens});
  // Each provider learns its address in another way: the identity one from this variable, the UAA
  // one from the configuration's authentication endpoint, and the cached one from a callback. All
  // lead to the same server.
  test_support::ScopedEnv env("IAM_ENDPOINT", server.URL());
  test_support::TempConfig config;
  config->SetIAMRefreshToken("iam-r");
  config->CFConfig()->SetUAARefreshToken("uaa-r");
  config->CFConfig()->SetAuthenticationEndpoint(server.URL());
  auto memory = std::make_shared<UAATokenMemoryCache>();
  memory->SetUAARefreshToken("mem-r");
  auto rest = rest::NewClient();

  auto iam = NewIAMTokenProviderFromConfig(config.get())->RefreshToken(rest);
  ASSERT_TRUE(iam) << iam.error().Text();
  EXPECT_EQ(*iam, "bearer at2");
  EXPECT_EQ(config->IAMToken(), "bearer at2");
  EXPECT_EQ(config->IAMRefreshToken(), "rt2");

  auto uaa = NewUAATokenProviderFromConfig(config->CFConfig())->RefreshToken(rest);
  ASSERT_TRUE(uaa) << uaa.error().Text();
  EXPECT_EQ(config->CFConfig()->UAAToken(), "bearer at2");
  EXPECT_EQ(config->CFConfig()->UAARefreshToken(), "rt2");

  auto mem = NewUAATokenProvider(memory, [&] { return server.URL(); })->RefreshToken(rest);
  ASSERT_TRUE(mem) << mem.error().Text();
  EXPECT_EQ(memory->UAAToken(), "bearer at2");
  EXPECT_EQ(memory->UAARefreshToken(), "rt2");

  // The requests are recorded in the order of the refreshes above. The refresh tokens differ per
  // store, so the body of each request shows which store its provider read.
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[0].Body.find("refresh_token=iam-r"), std::string::npos);
  EXPECT_NE(requests[1].Body.find("refresh_token=uaa-r"), std::string::npos);
  EXPECT_NE(requests[2].Body.find("refresh_token=mem-r"), std::string::npos);
  EXPECT_EQ(config->IAMToken(), "bearer at2");  // the UAA refreshes left the identity store alone
}

TEST(TokenStoresTest, AFailedRefreshLeavesTheStoreUnchanged) {
  FakeServer server;
  // The refusal has no token pair, so both old values must survive; a cleared refresh token would
  // make a later attempt impossible.
  server.Route("POST", "/oauth/token", Reply{401, {}, R"({"error":"invalid_token","error_description":"gone"})"});
  auto memory = std::make_shared<UAATokenMemoryCache>();
  memory->SetUAAToken("bearer old");
  memory->SetUAARefreshToken("old-r");
  auto refreshed = NewUAATokenProvider(memory, [&] { return server.URL(); })->RefreshToken(rest::NewClient());
  ASSERT_FALSE(refreshed);
  EXPECT_EQ(memory->UAAToken(), "bearer old");
  EXPECT_EQ(memory->UAARefreshToken(), "old-r");
}

TEST(TokenStoresTest, TheMemoryCacheServesConcurrentReadersAndWriters) {
  UAATokenMemoryCache cache;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The loop variable is captured by value because it changes while the threads run; the cache
    // is shared by reference.
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < 500; ++i) {
        const std::string value = "token-" + std::to_string(t);
        cache.SetUAAToken(value);
        cache.SetUAARefreshToken(value);
        // Another thread may write between the set and this read, so only the common prefix is
        // certain, not the thread's own number.
        const std::string read = cache.UAAToken();
        EXPECT_TRUE(read.starts_with("token-")) << read;
      }
    });
  }
  // All threads must have ended before the final read and before the cache goes out of scope.
  for (auto& thread : threads) thread.join();
  EXPECT_TRUE(cache.UAARefreshToken().starts_with("token-"));
}

}  // namespace
}  // namespace clients
