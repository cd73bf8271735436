// Connecting to the proxy and authenticating the connection by NTLM.
#include "net/http/ntlm/dialer.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/errs/errno_text.hpp"
#include "common/platform/environment.hpp"
#include "net/http/errors.hpp"
#include "net/socket/socket.hpp"

namespace net::http::ntlm {
namespace {

errs::Error dialError(const std::string& addr, const std::string& reason) {
  return errs::Make<net::http::OpError>("proxyconnect", "tcp", "", "dial tcp" + (addr.empty() ? "" : " " + addr) + ": " + reason);
}

// Connects one address within the time left; the socket is blocking again on success.
errs::Result<int> connectAddress(const socket::Address& ai, const std::string& addr, std::chrono::steady_clock::time_point deadline) {
  int fd = socket::Open(ai.family, ai.type, ai.protocol);
  if (fd < 0) return errs::Fail(dialError(addr, "socket: " + errs::ErrnoText(socket::LastError())));
  if (int code = socket::StartConnect(fd, ai); code != 0) {
    socket::Close(fd);
    return errs::Fail(dialError(addr, "connect: " + errs::ErrnoText(code)));
  }
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      socket::Close(fd);
      return errs::Fail(dialError(addr, "i/o timeout"));
    }
    socket::Watch watch{fd, socket::kWritable};
    int ready = socket::Wait(&watch, 1, left);
    if (ready < 0 && socket::LastError() == EINTR) continue;
    if (ready == 0) continue;
    int code = ready < 0 ? socket::LastError() : socket::ConnectError(fd);
    if (code != 0) {
      socket::Close(fd);
      return errs::Fail(dialError(addr, "connect: " + errs::ErrnoText(code)));
    }
    break;
  }
  socket::FinishConnect(fd);
  return fd;
}

// The first address of the proxy that accepts the connection.
errs::Result<int> dialProxy(const DialTarget& target, std::chrono::steady_clock::time_point deadline) {
  const std::vector<socket::Address> found = socket::Resolve(target.ProxyHost, std::to_string(target.ProxyPort));
  if (found.empty()) {
    return errs::Fail(dialError("", "lookup " + target.ProxyHost + ": no such host"));
  }
  std::optional<errs::Error> last;
  for (const socket::Address& address : found) {
    auto fd = connectAddress(address, hostPort(target.ProxyHost, target.ProxyPort), deadline);
    if (fd) return fd;
    last = fd.error();
  }
  return errs::Fail(*last);
}

}  // namespace

bool ProxySwitchFromEnvironment() {
  for (const char* name : {"NTLM_PROXY", "ntlm_proxy"}) {
    auto value = platform::GetEnv(name);
    if (value && !value->empty()) return true;
  }
  return false;
}

bool NtlmProxyEnabled() {
  static const bool enabled = ProxySwitchFromEnvironment();
  return enabled;
}

net::http::ProxyDialer NewProxyDialer(DialerOptions options) {
  return [options = std::move(options)](const DialTarget& target) -> errs::Result<int> {
    // Decided on the parsed scheme, which is lower case whatever the spelling ("HTTPS://" too).
    if (target.ProxyScheme == "https") {
      return errs::Fail(errs::Make<net::http::OpError>("proxyconnect", "tcp", "",
                                                       "NTLM authentication through an https proxy is not supported"));
    }
    const auto deadline = std::chrono::steady_clock::now() + options.ConnectTimeout;
    auto fd = dialProxy(target, deadline);
    if (!fd) return fd;
    if (options.KeepAlive.count() > 0) socket::SetKeepAlive(*fd, options.KeepAlive);
    // Reads wait until the deadline; a write, small as the requests are, at most the whole limit.
    socket::SetTimeouts(*fd, options.ConnectTimeout);
    auto done = ntlmAuth(options.Handshake, target, *fd, deadline);
    if (!done) {
      socket::Close(*fd);
      return errs::Fail(done.error());
    }
    socket::SetTimeouts(*fd, std::chrono::milliseconds(0));
    return fd;
  };
}

}  // namespace net::http::ntlm
