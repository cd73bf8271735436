// Connecting to the proxy and authenticating the connection by NTLM.
#include "net/http/ntlm/dialer.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/errs/errno_text.hpp"
#include "net/http/errors.hpp"

namespace net::http::ntlm {
namespace {

errs::Error dialError(const std::string& addr, const std::string& reason) {
  return errs::Make<net::http::OpError>("proxyconnect", "tcp", "", "dial tcp" + (addr.empty() ? "" : " " + addr) + ": " + reason);
}

// Connects one address within the time left; the socket is blocking again on success.
errs::Result<int> connectAddress(const addrinfo& ai, const std::string& addr, std::chrono::steady_clock::time_point deadline) {
  int fd = ::socket(ai.ai_family, ai.ai_socktype | SOCK_CLOEXEC, ai.ai_protocol);
  if (fd < 0) return errs::Fail(dialError(addr, "socket: " + errs::ErrnoText(errno)));
  int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  if (::connect(fd, ai.ai_addr, ai.ai_addrlen) != 0 && errno != EINPROGRESS) {
    int code = errno;
    ::close(fd);
    return errs::Fail(dialError(addr, "connect: " + errs::ErrnoText(code)));
  }
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::close(fd);
      return errs::Fail(dialError(addr, "i/o timeout"));
    }
    pollfd p{fd, POLLOUT, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    int code = 0;
    socklen_t len = sizeof code;
    if (ready < 0) code = errno;
    else ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &len);
    if (code != 0) {
      ::close(fd);
      return errs::Fail(dialError(addr, "connect: " + errs::ErrnoText(code)));
    }
    break;
  }
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// The first address of the proxy that accepts the connection.
errs::Result<int> dialProxy(const DialTarget& target, std::chrono::milliseconds timeout) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string port = std::to_string(target.ProxyPort);
  if (::getaddrinfo(target.ProxyHost.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) {
    return errs::Fail(dialError("", "lookup " + target.ProxyHost + ": no such host"));
  }
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::optional<errs::Error> last;
  for (addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
    auto fd = connectAddress(*ai, hostPort(target.ProxyHost, target.ProxyPort), deadline);
    if (fd) {
      ::freeaddrinfo(found);
      return fd;
    }
    last = fd.error();
  }
  ::freeaddrinfo(found);
  return errs::Fail(*last);
}

void setTimeouts(int fd, std::chrono::milliseconds limit) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(limit.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

void setKeepAlive(int fd, std::chrono::seconds period) {
  if (period.count() <= 0) return;
  int on = 1;
  int seconds = static_cast<int>(period.count());
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &seconds, sizeof seconds);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &seconds, sizeof seconds);
}

}  // namespace

bool ProxySwitchFromEnvironment() {
  for (const char* name : {"NTLM_PROXY", "ntlm_proxy"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

bool NtlmProxyEnabled() {
  static const bool enabled = ProxySwitchFromEnvironment();
  return enabled;
}

net::http::ProxyDialer NewProxyDialer(DialerOptions options) {
  return [options = std::move(options)](const DialTarget& target) -> errs::Result<int> {
    if (target.ProxyURL.starts_with("https:")) {
      return errs::Fail(errs::Make<net::http::OpError>("proxyconnect", "tcp", "",
                                                       "NTLM authentication through an https proxy is not supported"));
    }
    auto fd = dialProxy(target, options.ConnectTimeout);
    if (!fd) return fd;
    setKeepAlive(*fd, options.KeepAlive);
    setTimeouts(*fd, options.HandshakeTimeout);
    auto done = ntlmAuth(options.Handshake, target, *fd);
    if (!done) {
      ::close(*fd);
      return errs::Fail(done.error());
    }
    setTimeouts(*fd, std::chrono::milliseconds(0));
    return fd;
  };
}

}  // namespace net::http::ntlm
