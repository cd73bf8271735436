// The socket calls over Winsock, started once per process. Winsock's error codes become the errno values
// whose texts the POSIX build prints.

// Winsock's headers before <windows.h>, which the platform header brings.
#include "net/socket/socket_system.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "common/platform/windows.hpp"
#include "net/socket/socket.hpp"

namespace net::socket {
namespace {

thread_local int lastError = 0;

void started() {
  static std::once_flag once;
  std::call_once(once, [] {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
  });
}

int errnoOf(int code) {
  switch (code) {
    case WSAEINTR: return EINTR;
    case WSAEBADF:
    case WSAENOTSOCK: return EBADF;
    case WSAEACCES: return EACCES;
    case WSAEFAULT: return EFAULT;
    case WSAEINVAL: return EINVAL;
    case WSAEMFILE: return EMFILE;
    case WSAEWOULDBLOCK: return EAGAIN;
    case WSAEINPROGRESS: return EINPROGRESS;
    case WSAEALREADY: return EALREADY;
    case WSAEMSGSIZE: return EMSGSIZE;
    case WSAEPROTOTYPE: return EPROTOTYPE;
    case WSAENOPROTOOPT: return ENOPROTOOPT;
    case WSAEPROTONOSUPPORT: return EPROTONOSUPPORT;
    case WSAEOPNOTSUPP: return EOPNOTSUPP;
    case WSAEAFNOSUPPORT: return EAFNOSUPPORT;
    case WSAEADDRINUSE: return EADDRINUSE;
    case WSAEADDRNOTAVAIL: return EADDRNOTAVAIL;
    case WSAENETDOWN: return ENETDOWN;
    case WSAENETUNREACH: return ENETUNREACH;
    case WSAENETRESET: return ENETRESET;
    case WSAECONNABORTED: return ECONNABORTED;
    case WSAECONNRESET: return ECONNRESET;
    case WSAENOBUFS: return ENOBUFS;
    case WSAEISCONN: return EISCONN;
    case WSAENOTCONN: return ENOTCONN;
    case WSAETIMEDOUT: return ETIMEDOUT;
    case WSAECONNREFUSED: return ECONNREFUSED;
    case WSAEHOSTUNREACH: return EHOSTUNREACH;
    case WSAESHUTDOWN: return EPIPE;
    case WSA_NOT_ENOUGH_MEMORY: return ENOMEM;
    default: return EIO;
  }
}

// Records the failure of the last Winsock call.
int failed() {
  lastError = errnoOf(::WSAGetLastError());
  return -1;
}

SOCKET handle(int fd) { return static_cast<SOCKET>(fd); }

// Socket handles are kernel handles, whose values fit 32 bits.
int descriptor(SOCKET s) { return s == INVALID_SOCKET ? failed() : static_cast<int>(s); }

// The address in text. The wide forms of Winsock's text conversions: the narrow names clash with the
// compatibility copies that the DNS library brings along.
std::string addressText(int family, const void* address) {
  wchar_t text[INET6_ADDRSTRLEN] = L"";
  ::InetNtopW(family, address, text, INET6_ADDRSTRLEN);
  return platform::windows::Narrow(text);
}

std::optional<Endpoint> endpointOf(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) {
    sockaddr_in in;
    std::memcpy(&in, &a, sizeof in);
    return Endpoint{true, addressText(AF_INET, &in.sin_addr), ntohs(in.sin_port)};
  }
  if (a.ss_family == AF_INET6) {
    sockaddr_in6 in6;
    std::memcpy(&in6, &a, sizeof in6);
    return Endpoint{true, addressText(AF_INET6, &in6.sin6_addr), ntohs(in6.sin6_port)};
  }
  return Endpoint{};
}

void setBlocking(int fd, bool blocking) {
  u_long nonBlocking = blocking ? 0 : 1;
  ::ioctlsocket(handle(fd), FIONBIO, &nonBlocking);
}

}  // namespace

void StartSockets() { started(); }

int LastError() { return lastError; }

int ErrnoOf(int systemCode) { return errnoOf(systemCode); }

int Open(int family, int type, int protocol) {
  started();
  return descriptor(::WSASocketW(family, type, protocol, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT));
}

int OpenTCP4() { return Open(AF_INET, SOCK_STREAM, IPPROTO_TCP); }

bool Close(int fd) { return ::closesocket(handle(fd)) == 0 || failed() == 0; }

int StartConnect(int fd, const Address& address) {
  setBlocking(fd, false);
  if (::connect(handle(fd), reinterpret_cast<const sockaddr*>(address.bytes.data()), static_cast<int>(address.bytes.size())) != 0) {
    const int code = ::WSAGetLastError();
    if (code != WSAEWOULDBLOCK && code != WSAEINPROGRESS) return errnoOf(code);
  }
  return 0;
}

void FinishConnect(int fd) { setBlocking(fd, true); }

int ConnectError(int fd) {
  int code = 0;
  int len = sizeof code;
  ::getsockopt(handle(fd), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&code), &len);
  return code == 0 ? 0 : errnoOf(code);
}

long BindLoopback(int fd) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(handle(fd), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return failed();
  int len = sizeof a;
  if (::getsockname(handle(fd), reinterpret_cast<sockaddr*>(&a), &len) != 0) return failed();
  return a.sin_port;
}

bool Listen(int fd) { return ::listen(handle(fd), 4) == 0 || failed() == 0; }

int Accept(int fd, long* loopbackPort) {
  sockaddr_in from{};
  int len = sizeof from;
  const SOCKET peer = ::accept(handle(fd), reinterpret_cast<sockaddr*>(&from), &len);
  if (peer == INVALID_SOCKET) return failed();
  ::SetHandleInformation(reinterpret_cast<HANDLE>(peer), HANDLE_FLAG_INHERIT, 0);
  const bool loopback = from.sin_family == AF_INET && from.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
  *loopbackPort = loopback ? static_cast<long>(from.sin_port) : -1;
  return descriptor(peer);
}

// select() rather than WSAPoll, which does not report a refused connection on every Windows release; a
// failed connect shows in the exception set.
int Wait(Watch* watches, std::size_t count, std::chrono::milliseconds timeout) {
  fd_set readable, writable, failures;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  FD_ZERO(&failures);
  for (std::size_t i = 0; i < count; ++i) {
    if ((watches[i].events & kReadable) != 0) FD_SET(handle(watches[i].fd), &readable);
    if ((watches[i].events & kWritable) != 0) FD_SET(handle(watches[i].fd), &writable);
    FD_SET(handle(watches[i].fd), &failures);
  }
  timeval limit{};
  limit.tv_sec = static_cast<long>(timeout.count() / 1000);
  limit.tv_usec = static_cast<long>((timeout.count() % 1000) * 1000);
  const int got = ::select(0, &readable, &writable, &failures, timeout.count() < 0 ? nullptr : &limit);
  if (got == SOCKET_ERROR) return failed();
  int ready = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const SOCKET s = handle(watches[i].fd);
    short events = 0;
    if (FD_ISSET(s, &readable)) events |= kReadable;
    if (FD_ISSET(s, &writable)) events |= kWritable;
    if (FD_ISSET(s, &failures)) events |= watches[i].events;
    watches[i].ready = events;
    if (events != 0) ++ready;
  }
  return ready;
}

long Send(int fd, const char* data, std::size_t size) {
  const int n = ::send(handle(fd), data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
  return n == SOCKET_ERROR ? failed() : n;
}

long Receive(int fd, char* buffer, std::size_t size) {
  const int n = ::recv(handle(fd), buffer, static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
  if (n != SOCKET_ERROR) return n;
  failed();
  // An elapsed receive limit is WSAETIMEDOUT here and EAGAIN on POSIX systems.
  if (lastError == ETIMEDOUT) lastError = EAGAIN;
  return -1;
}

void SetTimeouts(int fd, std::chrono::milliseconds limit) {
  const DWORD ms = static_cast<DWORD>(limit.count());
  ::setsockopt(handle(fd), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
  ::setsockopt(handle(fd), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
}

void SetKeepAlive(int fd, std::chrono::seconds period) {
  tcp_keepalive values{};
  values.onoff = 1;
  values.keepalivetime = static_cast<ULONG>(period.count() * 1000);
  values.keepaliveinterval = values.keepalivetime;
  DWORD returned = 0;
  ::WSAIoctl(handle(fd), SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0, &returned, nullptr, nullptr);
}

std::optional<Endpoint> LocalEndpoint(int fd) {
  sockaddr_storage a{};
  int n = sizeof a;
  if (::getsockname(handle(fd), reinterpret_cast<sockaddr*>(&a), &n) != 0) return std::nullopt;
  return endpointOf(a);
}

std::optional<Endpoint> PeerEndpoint(int fd) {
  sockaddr_storage a{};
  int n = sizeof a;
  if (::getpeername(handle(fd), reinterpret_cast<sockaddr*>(&a), &n) != 0) return std::nullopt;
  return endpointOf(a);
}

int ParseAddress(const std::string& text, unsigned char (&bytes)[16]) {
  started();
  const std::wstring wide = platform::windows::Widen(text);
  if (::InetPtonW(AF_INET, wide.c_str(), bytes) == 1) return 4;
  if (::InetPtonW(AF_INET6, wide.c_str(), bytes) == 1) return 16;
  return 0;
}

}  // namespace net::socket
