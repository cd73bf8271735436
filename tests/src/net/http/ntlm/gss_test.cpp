// The GSS-API NTLM layer against the real NTLMSSP mechanism, its absence, and the environment
// switch of the client's transports (the switch is read once per process, so those cases run in
// child processes of this test binary).
#include "net/http/ntlm/gss.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>

#include "configuration/core_config/repository.hpp"
#include "http/http.hpp"
#include "net/http/ntlm/dialer.hpp"
#include "support/fake_ntlm_proxy.hpp"
#include "gss_server_side.hpp"
#include "support/facility.hpp"
#include "support/fake_server.hpp"
#include "support/run_process.hpp"
#include "support/scoped_env.hpp"

// gss-ntlmssp leaks the digest objects it fetches while reading NTLM_USER_FILE; full stacks
// (through libcrypto, which has no frame pointers) let the leak checker see where they come from.
extern "C" const char* __lsan_default_suppressions() { return "leak:gssntlmssp.so\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace net::http::ntlm {
namespace {

using test_support::FakeServer;
using test_support::Reply;
using test_support::ScopedEnv;
using test_support::ScopedTempDir;

// Credentials of a user "bob" in domain "DOM" for both sides of the mechanism.
struct UserFile {
  UserFile() {
    std::ofstream(dir.Sub("users")) << "DOM:bob:s3cret\n";
    env.Set("NTLM_USER_FILE", dir.Sub("users")).Set("NTLMUSER", "bob");
  }
  ScopedTempDir dir;
  ScopedEnv env;
};

const char* childRole() { return std::getenv("TC_NTLM_CHILD"); }

bool inChild(std::string_view role) { return childRole() != nullptr && role == childRole(); }

// Runs one of the child tests of this binary in a child process; its result as text. They are disabled
// tests, so that the suite's own run and the list of CTest entries leave them out.
test_support::ProcessResult runChild(const std::string& test, std::map<std::string, std::optional<std::string>> env) {
  test_support::ProcessOptions options;
  options.env = std::move(env);
  options.env["TC_NTLM_CHILD"] = test;
  // The fake proxy serves one tunnel at a time and waits out the target's keep-alive after a refused
  // certificate, so a child can take half a minute on a loaded machine.
  options.timeout = std::chrono::seconds(120);
  return test_support::RunProcess(
      {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_NtlmChild." + test}, options);
}

bool passed(const test_support::ProcessResult& r) {
  return r.exitCode == 0 && r.out.find("[  PASSED  ] 1 test") != std::string::npos &&
         r.out.find("SKIPPED") == std::string::npos;
}

TEST(GssNtlmAuth, AuthenticatesAgainstTheMechanismsAcceptor) {
  TC_REQUIRE_FACILITY(ntlm_test::MechanismAvailable(), "the gss-ntlmssp mechanism");
  UserFile users;
  auto accepted = std::make_shared<std::vector<std::string>>();
  auto server = ntlm_test::GssServerSide(accepted)();

  auto made = GetDefaultCredentialsAuth();
  ASSERT_TRUE(made) << made.error().Text();
  NtlmAuthenticator& auth = **made;
  auto negotiate = auth.GetNegotiateBytes();
  ASSERT_TRUE(negotiate) << negotiate.error().Text();
  EXPECT_EQ(negotiate->substr(0, 12), std::string("NTLMSSP\0\1\0\0\0", 12));
  std::string problem;
  std::string challenge = server->Challenge(*negotiate, problem);
  ASSERT_FALSE(challenge.empty()) << problem;
  auto authenticate = auth.GetResponseBytes(challenge);
  ASSERT_TRUE(authenticate) << authenticate.error().Text();
  EXPECT_EQ(authenticate->substr(0, 12), std::string("NTLMSSP\0\3\0\0\0", 12));
  EXPECT_TRUE(server->Accept(*authenticate, problem)) << problem;
  EXPECT_EQ(*accepted, std::vector<std::string>{"DOM\\bob"});
  auth.ReleaseContext();

  // A challenge that is not one fails the authenticate step.
  ASSERT_TRUE(auth.GetNegotiateBytes());
  auto bad = auth.GetResponseBytes("not a challenge");
  ASSERT_FALSE(bad);
  EXPECT_TRUE(bad.error().Text().starts_with("NextBytes InitializeSecurityContext failed ")) << bad.error().Text();
}

TEST(GssNtlmAuth, WithoutCredentialsTheNegotiateStepFails) {
  TC_REQUIRE_FACILITY(ntlm_test::MechanismAvailable(), "the gss-ntlmssp mechanism");
  ScopedTempDir dir;
  ScopedEnv env;
  env.Set("NTLM_USER_FILE", dir.Sub("missing")).Set("NTLMUSER", "bob");
  GssNtlmAuth auth;
  auto got = auth.GetNegotiateBytes();
  ASSERT_FALSE(got);
  EXPECT_TRUE(got.error().Text().starts_with("AcquireCredentialsHandle failed ")) << got.error().Text();
}

TEST(GetDefaultCredentialsAuth, NotOkWithoutTheMechanism) {
  auto r = runChild("NoMechanism", {{"GSS_MECH_CONFIG", "/dev/null"}});
  EXPECT_TRUE(passed(r)) << r.out << r.err;
}

TEST(DISABLED_NtlmChild, NoMechanism) {
  if (!inChild("NoMechanism")) GTEST_SKIP() << "run by GetDefaultCredentialsAuth.NotOkWithoutTheMechanism";
  const std::string why = "NTLM proxy authentication is not available: GSS-API has no NTLMSSP mechanism (install gss-ntlmssp)";
  auto made = GetDefaultCredentialsAuth();
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().Text(), why);

  // A handshake with the default authenticator fails before anything is sent to the proxy.
  FakeServer target(FakeServer::Scheme::HTTPS);
  ntlm_test::FakeNtlmProxy proxy(target.Port(), ntlm_test::FakeServerSide());
  auto dialed = NewProxyDialer()(DialTarget{"https", "platform.example", 443, "http", "127.0.0.1", proxy.Port()});
  ASSERT_FALSE(dialed);
  EXPECT_EQ(dialed.error().Text(), "Failed to get NTLM default credentials auth: " + why);
  EXPECT_TRUE(proxy.Connects().empty());
}

TEST(NtlmProxySwitch, TurnsOnTheHandshakeInTheClientsTransports) {
  const bool mechanism = ntlm_test::MechanismAvailable();
  struct Case {
    std::map<std::string, std::optional<std::string>> env;
    bool on;
  } cases[] = {
      {{{"NTLM_PROXY", std::nullopt}, {"ntlm_proxy", "1"}}, true},
      {{{"NTLM_PROXY", "0"}, {"ntlm_proxy", std::nullopt}}, true},
      {{{"NTLM_PROXY", ""}, {"ntlm_proxy", ""}}, false},
  };
  if (!mechanism && test_support::InCI()) FAIL() << "the gss-ntlmssp mechanism is missing (scripts/setup)";
  for (auto& c : cases) {
    if (c.on && !mechanism) continue;
    c.env["TC_NTLM_EXPECT"] = c.on ? "on" : "off";
    auto r = runChild("ClientTransport", c.env);
    EXPECT_TRUE(passed(r)) << (c.on ? "on" : "off") << "\n" << r.out << r.err;
  }
}

TEST(DISABLED_NtlmChild, ClientTransport) {
  if (!inChild("ClientTransport")) GTEST_SKIP() << "run by NtlmProxySwitch.TurnsOnTheHandshakeInTheClientsTransports";
  const bool on = std::string(std::getenv("TC_NTLM_EXPECT")) == "on";
  UserFile users;
  FakeServer target(FakeServer::Scheme::HTTPS);
  target.Route("GET", "/v2/info", Reply{200, {}, "through"});
  auto accepted = std::make_shared<std::vector<std::string>>();
  ntlm_test::FakeNtlmProxy proxy(target.Port(), ntlm_test::GssServerSide(accepted));
  ScopedEnv env;
  env.Set("HTTPS_PROXY", proxy.URL()).Unset("https_proxy").Unset("NO_PROXY").Unset("no_proxy");
  ScopedTempDir dir;
  auto config = core_config::NewCoreConfigFromPath(dir.Sub(".cf/config.json"), dir.Sub("config.json"),
                                                   [](const errs::Error& e) { ADD_FAILURE() << e.Text(); });
  config->SetSSLDisabled(true);

  std::shared_ptr<Client> clients[] = {::http::NewHTTPClient(*config),
                                       ::http::NewFileDownloader(dir.Sub("downloads"), *config, std::cerr).Client};
  for (const auto& client : clients) {
    Request req;
    req.URL = "https://platform.example/v2/info";
    auto resp = client->Do(req);
    auto connects = proxy.Connects();
    ASSERT_FALSE(connects.empty());
    if (on) {
      ASSERT_TRUE(resp) << resp.error().Text();
      EXPECT_EQ(resp->Body, "through");
      EXPECT_TRUE(connects.back().Header("Proxy-Authorization").starts_with("NTLM ")) << connects.back().Head;
    } else {
      // The transport's own CONNECT, which the proxy refuses.
      EXPECT_FALSE(resp);
      EXPECT_EQ(connects.back().Header("Proxy-Authorization"), "") << connects.back().Head;
    }
  }
  // The release record and the new release go through the same proxy set-up, with certificate checks
  // that the configuration cannot turn off: the tunnel is authenticated, the self-signed target refused.
  std::shared_ptr<Client> verifying[] = {::http::NewVerifyingHTTPClient(*config),
                                         ::http::NewVerifyingDownloadClient(*config)};
  for (const auto& client : verifying) {
    const size_t before = proxy.Connects().size();
    Request req;
    req.URL = "https://platform.example/versions/latest";
    auto resp = client->Do(req);
    ASSERT_FALSE(resp);
    auto connects = proxy.Connects();
    ASSERT_GT(connects.size(), before);
    EXPECT_EQ(connects.back().Target, "platform.example:443");
    if (on) {
      EXPECT_EQ(resp.error().Text(),
                "Get \"https://platform.example/versions/latest\": x509: certificate signed by unknown authority");
      EXPECT_TRUE(connects.back().Header("Proxy-Authorization").starts_with("NTLM ")) << connects.back().Head;
    }
  }
  EXPECT_TRUE(proxy.Problems().empty()) << proxy.Problems().front();
  if (on) {
    EXPECT_EQ(*accepted, (std::vector<std::string>{"DOM\\bob", "DOM\\bob", "DOM\\bob", "DOM\\bob"}));
  }
}

}  // namespace
}  // namespace net::http::ntlm
