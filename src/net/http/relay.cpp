// The loopback relay between libcurl's socket and a tunnel opened by the proxy dialer.
#include "net/http/relay.hpp"

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "net/http/curl_api.hpp"
#include "net/socket/socket.hpp"

namespace net::http {
namespace {

constexpr std::chrono::milliseconds kAcceptTimeout{30000};

// Copies what is readable on `from` to `to`; false at end of input or on an error.
bool pumpOnce(int from, int to) {
  char buffer[16384];
  long n = socket::Receive(from, buffer, sizeof buffer);
  if (n < 0 && socket::LastError() == EINTR) return true;
  if (n <= 0) return false;
  return socket::SendAll(to, buffer, static_cast<size_t>(n));
}

void relay(int listener, int tunnel, long clientPort) {
  int peer = -1;
  while (peer < 0) {
    socket::Watch watch{listener, socket::kReadable};
    int ready = socket::Wait(&watch, 1, kAcceptTimeout);
    if (ready < 0 && socket::LastError() == EINTR) continue;
    if (ready <= 0) break;
    long fromPort = -1;
    int fd = socket::Accept(listener, &fromPort);
    if (fd < 0) continue;
    if (fromPort == clientPort) {
      peer = fd;
    } else {
      socket::Close(fd);
    }
  }
  socket::Close(listener);
  if (peer >= 0) {
    for (;;) {
      socket::Watch watches[2] = {{peer, socket::kReadable}, {tunnel, socket::kReadable}};
      if (socket::Wait(watches, 2, std::chrono::milliseconds(-1)) < 0) {
        if (socket::LastError() == EINTR) continue;
        break;
      }
      if (watches[0].ready != 0 && !pumpOnce(peer, tunnel)) break;
      if (watches[1].ready != 0 && !pumpOnce(tunnel, peer)) break;
    }
    socket::Close(peer);
  }
  socket::Close(tunnel);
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
  int listener = socket::OpenTCP4();
  int client = socket::OpenTCP4();
  auto fail = [&](errs::Error e) -> errs::Result<int> {
    for (int fd : {listener, client, tunnel}) {
      if (fd >= 0) socket::Close(fd);
    }
    return errs::Fail(std::move(e));
  };
  if (listener < 0 || client < 0) return fail(errs::FromErrno(socket::LastError(), "socket"));
  long listenPort = socket::BindLoopback(listener);
  if (listenPort < 0) return fail(errs::FromErrno(socket::LastError(), "bind"));
  if (!socket::Listen(listener)) return fail(errs::FromErrno(socket::LastError(), "listen"));
  long clientPort = socket::BindLoopback(client);
  if (clientPort < 0) return fail(errs::FromErrno(socket::LastError(), "bind"));

  *addressLength = socket::LoopbackAddress(listenPort, address);
  std::thread(relay, listener, tunnel, clientPort).detach();
  return client;
}

}  // namespace net::http
