// The challenge parser, the environment switch, and SSPIAuth's calls into the provider's table, on
// their own and through the handshake with the fake NTLM proxy.
#include "net/http/ntlm/ntlm.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "net/http/ntlm/dialer.hpp"
#include "net/http/ntlm/sspi.hpp"
#include "support/fake_ntlm_proxy.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"

namespace net::http::ntlm {
namespace {

TEST(ParseChallengeResponse, Cases) {
  struct Case {
    std::string value;
    std::optional<std::string> bytes;  // nullopt: an error
    std::string error;
  } cases[] = {
      {"NTLM TlRMTVNTUAACAAAA", std::string("NTLMSSP\0\2\0\0\0", 12), ""},
      {"xxxx YWJj", "abc", ""},                        // the scheme is not checked
      {"NTLM YQ==", "a", ""},                           // six characters are enough
      {"NTLM YWI=\r\n", "ab", ""},                      // line breaks are skipped, as base64 decoding does
      {"", std::nullopt, "Invalid NTLM challenge response: \"\""},
      {"NTLM", std::nullopt, "Invalid NTLM challenge response: \"NTLM\""},
      {"NTLM ", std::nullopt, "Invalid NTLM challenge response: \"NTLM \""},
      {"a\"\\\x01\t", std::nullopt, "Invalid NTLM challenge response: \"a\\\"\\\\\\x01\\t\""},
      {"NTLM %%%", std::nullopt, "illegal base64 data at input byte 0"},
      {"NTLM YWJ", std::nullopt, "illegal base64 data at input byte 0"},  // padding is required
      {"NTLM YWJjZA==YQ==", std::nullopt, "illegal base64 data at input byte 8"},
  };
  for (const auto& c : cases) {
    auto got = ParseChallengeResponse(c.value);
    if (c.bytes) {
      ASSERT_TRUE(got) << c.value << ": " << got.error().Text();
      EXPECT_EQ(*got, *c.bytes) << c.value;
    } else {
      ASSERT_FALSE(got) << c.value;
      EXPECT_EQ(got.error().Text(), c.error) << c.value;
    }
  }
}

TEST(ProxySwitchFromEnvironment, AnyNonEmptyValueTurnsItOn) {
  struct Case {
    std::optional<std::string> upper, lower;
    bool on;
  } cases[] = {
      {std::nullopt, std::nullopt, false}, {"", "", false},  {std::nullopt, "1", true}, {"", "yes", true},
      {"0", std::nullopt, true},           {"false", "", true}, {"1", "", true},
  };
  for (const auto& c : cases) {
    test_support::ScopedEnv env;
    env.Put("NTLM_PROXY", c.upper).Put("ntlm_proxy", c.lower);
    EXPECT_EQ(ProxySwitchFromEnvironment(), c.on) << c.upper.value_or("<unset>") << " / " << c.lower.value_or("<unset>");
  }
}

// A provider table whose entries record their calls.
struct ProviderLog {
  std::vector<std::string> calls;
  SecurityStatus acquireStatus = kSecEOk;
  std::vector<SecurityStatus> initStatuses;  // one per InitializeSecurityContext call
  std::string token = "token-bytes";
  // Answer as the fake proxy's NTLM half expects, in place of `token`.
  bool speaksFakeNtlm = false;
  // What the calls were given.
  std::u16string package, target;
  std::uint32_t credentialUse = 0, flags = 0, drep = 9;
  bool principalAbsent = false, authDataAbsent = false, targetAbsent = true, inputAbsent = false, contextAbsent = false;
  SecHandle* credential = nullptr;
  SecHandle* newContext = nullptr;
  SecHandle* context = nullptr;
  std::uint32_t outVersion = 9, outBuffers = 0, outType = 0, outSize = 0;
  std::string input;
};

ProviderLog* provider = nullptr;

SecurityStatus fakeAcquire(char16_t* principal, char16_t* package, std::uint32_t use, void*, void* authData,
                                        SecGetKeyFn, void*, SecHandle* credential, TimeStamp*) {
  provider->calls.push_back("AcquireCredentialsHandle");
  provider->principalAbsent = principal == nullptr;
  provider->package = package;
  provider->credentialUse = use;
  provider->authDataAbsent = authData == nullptr;
  provider->credential = credential;
  credential->dwLower = 0xC0;
  return provider->acquireStatus;
}

SecurityStatus fakeFree(SecHandle* credential) {
  provider->calls.push_back(credential == provider->credential ? "FreeCredentialsHandle" : "FreeCredentialsHandle(other)");
  return 0;
}

SecurityStatus fakeInit(SecHandle* credential, SecHandle* context, char16_t* target, std::uint32_t flags,
                                     std::uint32_t, std::uint32_t drep, SecBufferDesc* input, std::uint32_t,
                                     SecHandle* newContext, SecBufferDesc* output, std::uint32_t*, TimeStamp*) {
  provider->calls.push_back(credential == provider->credential && credential->dwLower == 0xC0 ? "InitializeSecurityContext"
                                                                                               : "InitializeSecurityContext(bad credential)");
  provider->contextAbsent = context == nullptr;
  provider->context = context;
  provider->targetAbsent = target == nullptr;
  if (target != nullptr) provider->target = target;
  provider->flags = flags;
  provider->drep = drep;
  provider->inputAbsent = input == nullptr;
  if (input != nullptr && input->cBuffers == 1 && input->pBuffers[0].BufferType == kSecbufferToken) {
    provider->input.assign(static_cast<const char*>(input->pBuffers[0].pvBuffer), input->pBuffers[0].cbBuffer);
  }
  provider->newContext = newContext;
  provider->outVersion = output->ulVersion;
  provider->outBuffers = output->cBuffers;
  provider->outType = output->pBuffers[0].BufferType;
  provider->outSize = output->pBuffers[0].cbBuffer;
  std::string token = provider->token;
  if (provider->speaksFakeNtlm) {
    token = input == nullptr ? ntlm_test::FakeNegotiate() : ntlm_test::FakeAuthenticateFor(provider->input);
  }
  std::copy(token.begin(), token.end(), static_cast<char*>(output->pBuffers[0].pvBuffer));
  output->pBuffers[0].cbBuffer = static_cast<std::uint32_t>(token.size());
  SecurityStatus status = provider->initStatuses.empty() ? kSecEOk : provider->initStatuses.front();
  if (!provider->initStatuses.empty()) provider->initStatuses.erase(provider->initStatuses.begin());
  return status;
}

SecurityStatus fakeComplete(SecHandle* context, SecBufferDesc*) {
  provider->calls.push_back(context == provider->newContext ? "CompleteAuthToken" : "CompleteAuthToken(other)");
  return 0;
}

SecurityStatus fakeDelete(SecHandle* context) {
  provider->calls.push_back(context == provider->newContext ? "DeleteSecurityContext" : "DeleteSecurityContext(other)");
  return 0;
}

class SSPIAuthTest : public ::testing::Test {
 protected:
  SSPIAuthTest() {
    provider = &log_;
    table_.AcquireCredentialsHandle = &fakeAcquire;
    table_.FreeCredentialsHandle = &fakeFree;
    table_.InitializeSecurityContext = &fakeInit;
    table_.CompleteAuthToken = &fakeComplete;
    table_.DeleteSecurityContext = &fakeDelete;
  }
  ~SSPIAuthTest() override { provider = nullptr; }
  ProviderLog log_;
  SecurityFunctionTable table_{};
};

TEST_F(SSPIAuthTest, HandshakeCallsTheProviderAsPublished) {
  log_.initStatuses = {kSecIContinueNeeded, kSecICompleteNeeded};
  SSPIAuth auth(&table_);
  auto negotiate = auth.GetNegotiateBytes();
  ASSERT_TRUE(negotiate) << negotiate.error().Text();
  EXPECT_EQ(*negotiate, "token-bytes");
  EXPECT_TRUE(log_.principalAbsent);
  EXPECT_EQ(log_.package, u"NTLM");
  EXPECT_EQ(log_.credentialUse, 2u);
  EXPECT_TRUE(log_.authDataAbsent);
  EXPECT_TRUE(log_.contextAbsent);
  EXPECT_TRUE(log_.inputAbsent);
  EXPECT_FALSE(log_.targetAbsent);
  EXPECT_EQ(log_.target, u"");  // an empty target name, not an absent one
  EXPECT_EQ(log_.flags, 0x81du);
  EXPECT_EQ(log_.drep, 0u);
  EXPECT_EQ(log_.outVersion, 0u);
  EXPECT_EQ(log_.outBuffers, 1u);
  EXPECT_EQ(log_.outType, 2u);
  EXPECT_EQ(log_.outSize, 12000u);
  SecHandle* context = log_.newContext;

  log_.token = std::string("type-3\0bytes", 12);
  auto response = auth.GetResponseBytes(std::string("challenge\0!", 11));
  ASSERT_TRUE(response) << response.error().Text();
  EXPECT_EQ(*response, log_.token);
  EXPECT_EQ(log_.context, context);  // the negotiate step's context goes on
  EXPECT_EQ(log_.newContext, context);
  EXPECT_EQ(log_.input, std::string("challenge\0!", 11));
  EXPECT_EQ(log_.outSize, 12000u);

  auth.ReleaseContext();
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"AcquireCredentialsHandle", "InitializeSecurityContext",
                                                  "InitializeSecurityContext", "CompleteAuthToken",
                                                  "DeleteSecurityContext", "FreeCredentialsHandle"}));
}

TEST_F(SSPIAuthTest, FailingStatuses) {
  {
    log_.acquireStatus = static_cast<SecurityStatus>(0x8009030eu);
    SSPIAuth auth(&table_);
    auto got = auth.GetNegotiateBytes();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().Text(), "AcquireCredentialsHandle failed 8009030e");
    EXPECT_EQ(log_.calls, std::vector<std::string>{"AcquireCredentialsHandle"});
  }
  {
    log_ = ProviderLog{};
    log_.initStatuses = {static_cast<SecurityStatus>(0x80090308u)};
    SSPIAuth auth(&table_);
    auto got = auth.GetNegotiateBytes();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().Text(), "InitialBytes InitializeSecurityContext failed 80090308");
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"AcquireCredentialsHandle", "InitializeSecurityContext",
                                                    "FreeCredentialsHandle"}));
  }
  {
    log_ = ProviderLog{};
    log_.initStatuses = {kSecICompleteAndContinue, static_cast<SecurityStatus>(0x8009030cu)};
    SSPIAuth auth(&table_);
    ASSERT_TRUE(auth.GetNegotiateBytes());
    auto got = auth.GetResponseBytes("challenge");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().Text(), "NextBytes InitializeSecurityContext failed 8009030c");
    // The credentials are left for ReleaseContext.
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"AcquireCredentialsHandle", "InitializeSecurityContext",
                                                    "CompleteAuthToken", "InitializeSecurityContext"}));
  }
}

TEST_F(SSPIAuthTest, EveryWayOutOfTheHandshakeReleasesTheProvidersHandles) {
  using ntlm_test::ProxyMode;
  const SecurityStatus refused = static_cast<SecurityStatus>(0x8009030cu);
  struct Case {
    std::string name;
    ProxyMode mode;
    std::vector<SecurityStatus> initStatuses;
    std::string error;  // "" when the tunnel opens
  } cases[] = {
      {"accepted", ProxyMode::Normal, {}, ""},
      {"first reply 403", ProxyMode::FirstReplyForbidden, {}, "Forbidden"},
      {"bad challenge", ProxyMode::BadChallenge, {}, "illegal base64 data at input byte 0"},
      {"authenticate refused", ProxyMode::RejectAuthenticate, {}, "Proxy Authentication Required"},
      {"proxy hangs up", ProxyMode::CloseAfterRequest, {}, "unexpected EOF"},
      {"authenticate step fails", ProxyMode::Normal, {kSecIContinueNeeded, refused},
       "NextBytes InitializeSecurityContext failed 8009030c"},
  };
  test_support::FakeServer target;
  for (const auto& c : cases) {
    log_ = ProviderLog{};
    log_.speaksFakeNtlm = true;
    log_.initStatuses = c.initStatuses;
    ntlm_test::FakeNtlmProxy proxy(target.Port(), ntlm_test::FakeServerSide(), c.mode);
    DialerOptions options;
    options.ConnectTimeout = std::chrono::milliseconds(5000);
    options.Handshake.Authenticators = [this]() -> errs::Result<std::unique_ptr<NtlmAuthenticator>> {
      return std::make_unique<SSPIAuth>(&table_);
    };
    auto dialed = NewProxyDialer(options)(DialTarget{"https", "platform.example", 443, "http", "127.0.0.1", proxy.Port()});
    if (c.error.empty()) {
      ASSERT_TRUE(dialed) << c.name << ": " << dialed.error().Text();
      ::close(*dialed);
    } else {
      ASSERT_FALSE(dialed) << c.name;
      EXPECT_EQ(dialed.error().Text(), c.error) << c.name;
    }
    EXPECT_TRUE(proxy.Problems().empty()) << c.name << ": " << proxy.Problems().front();
    ASSERT_GE(log_.calls.size(), 2u) << c.name;
    EXPECT_EQ(std::vector<std::string>(log_.calls.end() - 2, log_.calls.end()),
              (std::vector<std::string>{"DeleteSecurityContext", "FreeCredentialsHandle"}))
        << c.name;
    EXPECT_EQ(std::count(log_.calls.begin(), log_.calls.end(), "FreeCredentialsHandle"), 1) << c.name;
  }

  // A failed negotiate step frees the credentials itself, and nothing reaches the proxy.
  log_ = ProviderLog{};
  log_.initStatuses = {refused};
  ntlm_test::FakeNtlmProxy proxy(target.Port(), ntlm_test::FakeServerSide());
  DialerOptions options;
  options.Handshake.Authenticators = [this]() -> errs::Result<std::unique_ptr<NtlmAuthenticator>> {
    return std::make_unique<SSPIAuth>(&table_);
  };
  auto dialed = NewProxyDialer(options)(DialTarget{"https", "platform.example", 443, "http", "127.0.0.1", proxy.Port()});
  ASSERT_FALSE(dialed);
  EXPECT_EQ(dialed.error().Text(), "Failed to get NTLM negotiation bytes");
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"AcquireCredentialsHandle", "InitializeSecurityContext", "FreeCredentialsHandle"}));
  EXPECT_TRUE(proxy.Connects().empty());
}

}  // namespace
}  // namespace net::http::ntlm
