// The loopback relay between libcurl's socket and a tunnel opened by the proxy dialer.
#include "net/http/relay.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "net/http/curl_api.hpp"

namespace net::http {
namespace {

constexpr int kAcceptTimeoutMs = 30000;

sockaddr_in loopbackAny() {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

errs::Result<sockaddr_in> boundLoopback(int fd) {
  sockaddr_in a = loopbackAny();
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return errs::Fail(errs::FromErrno(errno, "bind"));
  socklen_t len = sizeof a;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return errs::Fail(errs::FromErrno(errno, "getsockname"));
  return a;
}

// Copies what is readable on `from` to `to`; false at end of input or on an error.
bool pumpOnce(int from, int to) {
  char buffer[16384];
  ssize_t n = ::read(from, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;
  for (ssize_t done = 0; done < n;) {
    ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += w;
  }
  return true;
}

void relay(int listener, int tunnel, uint16_t clientPort) {
  int peer = -1;
  while (peer < 0) {
    pollfd p{listener, POLLIN, 0};
    int ready = ::poll(&p, 1, kAcceptTimeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    int fd = ::accept(listener, reinterpret_cast<sockaddr*>(&from), &len);
    if (fd < 0) continue;
    if (from.sin_port == clientPort && from.sin_addr.s_addr == htonl(INADDR_LOOPBACK)) {
      peer = fd;
    } else {
      ::close(fd);
    }
  }
  ::close(listener);
  if (peer >= 0) {
    for (;;) {
      pollfd p[2] = {{peer, POLLIN, 0}, {tunnel, POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if ((p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !pumpOnce(peer, tunnel)) break;
      if ((p[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !pumpOnce(tunnel, peer)) break;
    }
    ::close(peer);
  }
  ::close(tunnel);
}

}  // namespace

bool CurlNeedsRelay() {
  static const bool needs = [] {
    const curl_version_info_data* info = (**Curl()).version_info(CURLVERSION_NOW);
    return info->version_num >= 0x075700 && info->version_num < 0x080000;
  }();
  return needs;
}

errs::Result<int> RelayTunnel(int tunnel, struct sockaddr* address, unsigned int* addressLength) {
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  auto fail = [&](errs::Error e) -> errs::Result<int> {
    for (int fd : {listener, client, tunnel}) {
      if (fd >= 0) ::close(fd);
    }
    return errs::Fail(std::move(e));
  };
  if (listener < 0 || client < 0) return fail(errs::FromErrno(errno, "socket"));
  auto listenAt = boundLoopback(listener);
  if (!listenAt) return fail(listenAt.error());
  if (::listen(listener, 4) != 0) return fail(errs::FromErrno(errno, "listen"));
  auto clientAt = boundLoopback(client);
  if (!clientAt) return fail(clientAt.error());

  std::memcpy(address, &*listenAt, sizeof(sockaddr_in));
  *addressLength = sizeof(sockaddr_in);
  std::thread(relay, listener, tunnel, clientAt->sin_port).detach();
  return client;
}

}  // namespace net::http
