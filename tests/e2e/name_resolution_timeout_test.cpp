// A name server that never answers: the client's overall limit of an exchange (the HTTP timeout variable)
// bounds the name's look-up too, for the core's client, the plug-ins' clients, both transports of the
// infrastructure session and the identity service's client, whatever time the system's resolver would wait.
// The client runs in a mount namespace of its own where the resolver's configuration names the silent
// server on 127.0.0.1 and waits 30 s for it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/resource_fixture.hpp"
#include "support/cli_runner.hpp"
#include "support/facility.hpp"

namespace resolution_e2e {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr auto kResolverWait = std::chrono::seconds(30);  // the resolver's own time for one look-up

// A name server on 127.0.0.1:53 that takes every question and answers none.
class SilentNameServer {
 public:
  SilentNameServer() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~SilentNameServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentNameServer(const SilentNameServer&) = delete;
  SilentNameServer& operator=(const SilentNameServer&) = delete;

  bool Listening() const { return fd_ >= 0; }
  /// The questions received since the last call.
  int Questions() const {
    int count = 0;
    char buffer[512];
    while (::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT) >= 0) ++count;
    return count;
  }

 private:
  int fd_ = -1;
};

// Binds the test's resolver files over the system's in the child's own mount namespace (the system's
// files stay untouched): look-ups go to the silent server only.
void useSilentResolver(test_support::CLIRunner& cli) {
  const fs::path dir = cli.ConfigHome() / "resolver";
  fs::create_directories(dir);
  std::ofstream(dir / "resolv.conf") << "nameserver 127.0.0.1\noptions timeout:" << kResolverWait.count() << " attempts:1\n";
  std::ofstream(dir / "nsswitch.conf") << "hosts: files dns\n";
  const std::string conf = (dir / "resolv.conf").string(), nss = (dir / "nsswitch.conf").string();
  cli.Options().inChild = [conf, nss] {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nss.c_str(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) == 0;
  };
}

class NameResolutionTimeoutTest : public resource_e2e::ResourceE2E {
 protected:
  void SetUp() override {
    TC_REQUIRE_FACILITY(names_.Listening(), "a free 127.0.0.1:53 (a name server of the test's own)");
    useSilentResolver(cli_);
    const auto probe = test_support::RunProcess({"/bin/true"}, cli_.Options());
    TC_REQUIRE_FACILITY(probe.exitCode == 0, "a mount namespace of the test's own (unshare, as root)");
  }

  SilentNameServer names_;
};

TEST_F(NameResolutionTimeoutTest, EveryClientStopsAtTheOverallLimitWhileTheNameIsLookedUp) {
  cli_.SetEnv("TALVANECLOUD_HTTP_TIMEOUT", "1");
  cli_.SetEnv("ZIDO_ENDPOINT", "https://zido.silent.test");
  cli_.SetEnv("RESOURCE_CATALOG_ENDPOINT", "https://catalog.silent.test");
  cli_.SetEnv("CF_ADMIN_ENDPOINT", "https://cf-admin.silent.test");
  cli_.SetEnv("IAM_ENDPOINT", "https://iam.silent.test");
  {
    const auto dir = cli_.ConfigHome() / "plugins" / "dravine";
    fs::create_directories(dir);
    std::ofstream(dir / "config.json") << R"({"DravineUsername": "someone", "DravineApiKey": ")" << std::string(64, 'k')
                                       << "\"}";
  }
  struct Case {
    std::string client;
    std::vector<std::string> args;
    std::string dvEndpoint;
    std::string proxy;  // HTTPS_PROXY, with NTLM authentication of the proxy: the proxy's name is looked up
  } cases[] = {
      {"core", {"api", "https://api.silent.test"}, "", ""},
      {"catalog", {"catalog", "entry", "e1"}, "", ""},
      {"kerrow", {"kerrow", "environments"}, "", ""},
      {"identity service", {"iam", "api-keys"}, "", ""},
      {"infrastructure REST", {"dv", "call-api", "Account", "getObject"}, "https://dv.silent.test/rest/v3.1", ""},
      {"infrastructure XML-RPC", {"dv", "call-api", "Account", "getObject"}, "https://dv.silent.test/xmlrpc/v3.1", ""},
      {"core through an NTLM proxy", {"api", "https://api.silent.test"}, "", "http://proxy.silent.test:3128"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.client);
    if (!c.dvEndpoint.empty()) cli_.SetEnv("ENV_DV_API_ENDPOINT", c.dvEndpoint);
    // No proxy (the harness's own names a closed port), but where the case asks for one.
    for (const char* name : {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy", "NTLM_PROXY", "ntlm_proxy"}) {
      cli_.SetEnv(name, std::nullopt);
    }
    writeConfig();  // a failed run may have changed the configuration
    if (!c.proxy.empty()) {
      cli_.SetEnv("HTTPS_PROXY", c.proxy);
      cli_.SetEnv("NTLM_PROXY", "1");
    }
    names_.Questions();
    const auto start = std::chrono::steady_clock::now();
    const auto run = cli_.Run(c.args);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(run.timedOut) << "the command hung";
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_THAT(run.out + run.err, HasSubstr("Client.Timeout exceeded")) << run.out << run.err;
    EXPECT_GT(names_.Questions(), 0) << "the name was not looked up at the silent server";
    // The client's start (and a plug-in child's) is in it: well below the resolver's own time.
    EXPECT_LT(took, kResolverWait / 2) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  }
}

}  // namespace
}  // namespace resolution_e2e
