// The two-scheme front: one thread polls the listening socket and both ends of each relayed connection.
#include "support/scheme_front.hpp"
#include "support/ports.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support {
namespace {

int connectLoopback(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// Moves what is waiting on `from` to `to`; false when `from` ended or either side failed.
bool pass(int from, int to) {
  char buffer[16384];
  ssize_t n = ::read(from, buffer, sizeof buffer);
  if (n <= 0) return false;
  for (ssize_t done = 0; done < n;) {
    ssize_t w = ::send(to, buffer + done, static_cast<size_t>(n - done), MSG_NOSIGNAL);
    if (w <= 0) return false;
    done += w;
  }
  return true;
}

}  // namespace

SchemeFront::SchemeFront() {
  listenFd_ = ListenLoopback(port_);
  if (listenFd_ < 0 || ::pipe2(wakeFds_, O_CLOEXEC) != 0) {
    throw std::runtime_error("scheme front: cannot listen on 127.0.0.1");
  }
  thread_ = std::thread([this] { serve(); });
}

SchemeFront::~SchemeFront() {
  char stop = 1;
  (void)::write(wakeFds_[1], &stop, 1);
  thread_.join();
  for (const Pair& p : pairs_) {
    ::close(p.client);
    if (p.backend >= 0) ::close(p.backend);
  }
  ::close(listenFd_);
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
}

std::string SchemeFront::HTTPURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
std::string SchemeFront::HTTPSURL() const { return "https://127.0.0.1:" + std::to_string(port_); }

void SchemeFront::serve() {
  for (;;) {
    std::vector<pollfd> fds{{wakeFds_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
    for (const Pair& p : pairs_) {
      fds.push_back({p.client, POLLIN, 0});
      fds.push_back({p.backend, static_cast<short>(p.backend >= 0 ? POLLIN : 0), 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents != 0) return;
    for (size_t i = pairs_.size(); i-- > 0;) {
      Pair& p = pairs_[i];
      const short fromClient = fds[2 + 2 * i].revents, fromBackend = fds[3 + 2 * i].revents;
      bool open = true;
      if (fromClient != 0 && p.backend < 0) {
        unsigned char first = 0;
        // A TLS connection opens with a handshake record, whose first byte is 22.
        if (::recv(p.client, &first, 1, MSG_PEEK) == 1) {
          p.backend = connectLoopback(first == 22 ? secure_.Port() : plain_.Port());
        }
        open = p.backend >= 0;
      }
      if (open && fromClient != 0) open = pass(p.client, p.backend);
      if (open && fromBackend != 0) open = pass(p.backend, p.client);
      if (!open) {
        ::close(p.client);
        if (p.backend >= 0) ::close(p.backend);
        pairs_.erase(pairs_.begin() + static_cast<long>(i));
      }
    }
    if (fds[1].revents & POLLIN) {
      int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) pairs_.push_back(Pair{fd, -1});
    }
  }
}

}  // namespace test_support
