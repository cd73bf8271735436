#include "support/fake_ntlm_proxy.hpp"
#include "support/stall_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A blocking connection to 127.0.0.1:port, made by the kernel's handshake alone; -1 when refused.
int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// A connection the peer has made counts at once, open or already closed again, before the fake's own thread
// would have come to it.
TEST(LoopbackFakes, CountEachConnectionMadeBeforeTheyAnswer) {
  test_support::StallServer stall;
  ntlm_test::FakeNtlmProxy proxy(stall.Port(), ntlm_test::FakeServerSide());
  struct Case {
    std::string name;
    int port;
    std::function<int()> counted;
  } cases[] = {
      {"stall server", stall.Port(), [&] { return stall.Accepted(); }},
      {"NTLM proxy", proxy.Port(), [&] { return static_cast<int>(proxy.Connections()); }},
  };
  for (const auto& c : cases) {
    std::vector<int> kept;
    for (int i = 1; i <= 40; ++i) {
      const int fd = connectTo(c.port);
      ASSERT_GE(fd, 0) << c.name;
      if (i % 2 == 0) {
        ::close(fd);
      } else {
        kept.push_back(fd);
      }
      ASSERT_EQ(c.counted(), i) << c.name;
    }
    for (int fd : kept) ::close(fd);
  }
}

// With the hang-up, a greeting that starts no request line ends the connection; a request head is kept and
// answered as before.
TEST(StallServer, HangsUpOnAGreetingThatStartsNoRequestLine) {
  test_support::StallServer server("HTTP/1.1 407 No\r\n\r\n", true);
  struct Case {
    std::string name, sent;
    bool closed;
  } cases[] = {
      {"SOCKS5", std::string("\x05\x01\x00", 3), true},
      {"SOCKS4", std::string("\x04\x01\x01\xbb", 4), true},
      {"TLS", std::string("\x16\x03\x01\x00", 4), true},
      {"CONNECT", "CONNECT a:443 HTTP/1.1\r\n\r\n", false},
  };
  for (const auto& c : cases) {
    const int fd = connectTo(server.Port());
    ASSERT_GE(fd, 0) << c.name;
    ASSERT_EQ(::write(fd, c.sent.data(), c.sent.size()), static_cast<ssize_t>(c.sent.size())) << c.name;
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (c.closed) {
      EXPECT_LE(n, 0) << c.name;
    } else {
      EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max<ssize_t>(n, 0))), "HTTP/1.1 407 No\r\n\r\n") << c.name;
    }
    ::close(fd);
  }
  EXPECT_EQ(server.Heads(), std::vector<std::string>{"CONNECT a:443 HTTP/1.1\r\n\r\n"});
}

}  // namespace
