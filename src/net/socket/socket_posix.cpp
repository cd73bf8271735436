// The socket calls over POSIX sockets.
#include "net/socket/socket.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "net/socket/socket_system.hpp"

namespace net::socket {
namespace {

std::optional<Endpoint> endpointOf(const sockaddr_storage& a) {
  char text[INET6_ADDRSTRLEN] = "";
  if (a.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&a);
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    return Endpoint{true, text, ntohs(in->sin_port)};
  }
  if (a.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&a);
    ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    return Endpoint{true, text, ntohs(in6->sin6_port)};
  }
  return Endpoint{};
}

}  // namespace

void StartSockets() {}

int LastError() { return errno; }

int ErrnoOf(int systemCode) { return systemCode; }

int Open(int family, int type, int protocol) { return ::socket(family, type | SOCK_CLOEXEC, protocol); }

int OpenTCP4() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

bool Close(int fd) { return ::close(fd) == 0; }

int StartConnect(int fd, const Address& address) {
  int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(address.bytes.data()), static_cast<socklen_t>(address.bytes.size())) != 0 && errno != EINPROGRESS) return errno;
  return 0;
}

void FinishConnect(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

int ConnectError(int fd) {
  int code = 0;
  socklen_t len = sizeof code;
  ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &len);
  return code;
}

long BindLoopback(int fd) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  socklen_t len = sizeof a;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return -1;
  return a.sin_port;
}

bool Listen(int fd) { return ::listen(fd, 4) == 0; }

int Accept(int fd, long* loopbackPort) {
  sockaddr_in from{};
  socklen_t len = sizeof from;
  int peer = ::accept(fd, reinterpret_cast<sockaddr*>(&from), &len);
  if (peer >= 0) {
    bool loopback = from.sin_family == AF_INET && from.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
    *loopbackPort = loopback ? static_cast<long>(from.sin_port) : -1;
  }
  return peer;
}

int Wait(Watch* watches, std::size_t count, std::chrono::milliseconds timeout) {
  std::vector<pollfd> polls(count);
  for (std::size_t i = 0; i < count; ++i) {
    short events = 0;
    if ((watches[i].events & kReadable) != 0) events |= POLLIN;
    if ((watches[i].events & kWritable) != 0) events |= POLLOUT;
    polls[i] = {watches[i].fd, events, 0};
  }
  int ready = ::poll(polls.data(), polls.size(), timeout.count() < 0 ? -1 : static_cast<int>(timeout.count()));
  for (std::size_t i = 0; i < count; ++i) {
    short got = 0;
    if ((polls[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) got |= kReadable;
    if ((polls[i].revents & POLLOUT) != 0) got |= kWritable;
    watches[i].ready = static_cast<short>(ready > 0 ? got : 0);
  }
  return ready;
}

long Send(int fd, const char* data, std::size_t size) { return ::send(fd, data, size, MSG_NOSIGNAL); }

long Receive(int fd, char* buffer, std::size_t size) { return ::recv(fd, buffer, size, 0); }

void SetTimeouts(int fd, std::chrono::milliseconds limit) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(limit.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

void SetKeepAlive(int fd, std::chrono::seconds period) {
  int on = 1;
  int seconds = static_cast<int>(period.count());
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &seconds, sizeof seconds);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &seconds, sizeof seconds);
}

std::optional<Endpoint> LocalEndpoint(int fd) {
  sockaddr_storage a{};
  socklen_t n = sizeof a;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) return std::nullopt;
  return endpointOf(a);
}

std::optional<Endpoint> PeerEndpoint(int fd) {
  sockaddr_storage a{};
  socklen_t n = sizeof a;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) return std::nullopt;
  return endpointOf(a);
}

int ParseAddress(const std::string& text, unsigned char (&bytes)[16]) {
  if (::inet_pton(AF_INET, text.c_str(), bytes) == 1) return 4;
  if (::inet_pton(AF_INET6, text.c_str(), bytes) == 1) return 16;
  return 0;
}

}  // namespace net::socket
