// The stalling server: one thread polls the listening socket and the accepted connections.
#include "support/stall_server.hpp"
#include "support/ports.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support {

StallServer::StallServer(std::string prefix) : prefix_(std::move(prefix)) {
  listenFd_ = ListenLoopback(port_);
  if (listenFd_ < 0 || ::pipe2(wakeFds_, O_CLOEXEC) != 0) {
    throw std::runtime_error("stall server: cannot listen on 127.0.0.1");
  }
  thread_ = std::thread([this] { serve(); });
}

StallServer::~StallServer() {
  char stop = 1;
  (void)::write(wakeFds_[1], &stop, 1);
  thread_.join();
  for (int fd : open_) ::close(fd);
  ::close(listenFd_);
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
}

std::string StallServer::URL() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::chrono::steady_clock::duration StallServer::Held(int index) const {
  std::lock_guard hold(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= held_.size()) return {};
  return held_[static_cast<size_t>(index)];
}

std::vector<std::string> StallServer::Heads() const {
  std::lock_guard hold(mutex_);
  return heads_;
}

void StallServer::serve() {
  std::vector<std::string> heads;  // what each open connection has sent so far
  for (;;) {
    std::vector<pollfd> fds{{wakeFds_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
    for (int fd : open_) fds.push_back({fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents != 0) return;
    for (size_t i = fds.size(); i-- > 2;) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {  // the client went away
        {
          std::lock_guard hold(mutex_);
          held_[static_cast<size_t>(index_[i - 2])] = std::chrono::steady_clock::now() - acceptedAt_[i - 2];
        }
        --openCount_;
        ::close(fds[i].fd);
        open_.erase(open_.begin() + static_cast<long>(i - 2));
        acceptedAt_.erase(acceptedAt_.begin() + static_cast<long>(i - 2));
        index_.erase(index_.begin() + static_cast<long>(i - 2));
        heads.erase(heads.begin() + static_cast<long>(i - 2));
        continue;
      }
      std::string& head = heads[i - 2];
      const bool ended = head.find("\r\n\r\n") != std::string::npos;
      head.append(buffer, static_cast<size_t>(n));
      if (const size_t end = head.find("\r\n\r\n"); !ended && end != std::string::npos) {
        {
          std::lock_guard hold(mutex_);
          heads_.push_back(head.substr(0, end + 4));
        }
        if (!prefix_.empty()) (void)::write(fds[i].fd, prefix_.data(), prefix_.size());
      }
    }
    if (fds[1].revents & POLLIN) {
      int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        acceptedAt_.push_back(std::chrono::steady_clock::now());
        index_.push_back(accepted_.load());
        {
          std::lock_guard hold(mutex_);
          held_.emplace_back();
        }
        open_.push_back(fd);
        heads.emplace_back();
        ++accepted_;
        ++openCount_;
      }
    }
  }
}

}  // namespace test_support
