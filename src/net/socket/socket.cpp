// The socket calls that are the same over every system's sockets.
#include "net/socket/socket.hpp"

#include <cerrno>
#include <cstring>

#include "net/socket/socket_system.hpp"

namespace net::socket {

std::vector<Address> Resolve(const std::string& host, const std::string& port) {
  StartSockets();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::vector<Address> out;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return out;
  for (addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(ai->ai_addr);
    out.push_back({ai->ai_family, ai->ai_socktype, ai->ai_protocol, {bytes, bytes + ai->ai_addrlen}});
  }
  ::freeaddrinfo(found);
  return out;
}

unsigned LoopbackAddress(long port, sockaddr* address) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = static_cast<decltype(a.sin_port)>(port);
  std::memcpy(address, &a, sizeof a);
  return sizeof a;
}

bool SendAll(int fd, const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const long n = Send(fd, data + done, size - done);
    if (n < 0 && LastError() == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace net::socket
