// The stalling server: one thread polls the listening socket and the accepted connections.
#include "support/stall_server.hpp"
#include "support/ports.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <stdexcept>

namespace test_support {

namespace {

// What the wake pipe carries: the end of the server, or a pass asked for by Accepted().
constexpr char kStop = 0;
constexpr char kPass = 1;

}  // namespace

StallServer::StallServer(std::string prefix, bool hangUpOnBinary)
    : prefix_(std::move(prefix)), hangUpOnBinary_(hangUpOnBinary) {
  listenFd_ = ListenLoopback(port_);
  // Non-blocking, so that a pass takes in every waiting connection and stops when there is none.
  if (listenFd_ < 0 || ::fcntl(listenFd_, F_SETFL, ::fcntl(listenFd_, F_GETFL) | O_NONBLOCK) != 0 ||
      ::pipe2(wakeFds_, O_CLOEXEC) != 0) {
    throw std::runtime_error("stall server: cannot listen on 127.0.0.1");
  }
  thread_ = std::thread([this] { serve(); });
}

StallServer::~StallServer() {
  (void)::write(wakeFds_[1], &kStop, 1);
  thread_.join();
  for (int fd : open_) ::close(fd);
  ::close(listenFd_);
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
}

int StallServer::Accepted() const {
  std::unique_lock hold(mutex_);
  const std::uint64_t asked = ++passesAsked_;
  (void)::write(wakeFds_[1], &kPass, 1);
  passed_.wait(hold, [&] { return passesDone_ >= asked; });
  return accepted_.load();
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

void StallServer::acceptWaiting(std::vector<std::string>& heads) {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // none left waiting
    }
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

void StallServer::serve() {
  std::vector<std::string> heads;  // what each open connection has sent so far
  for (;;) {
    std::vector<pollfd> fds{{wakeFds_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
    for (int fd : open_) fds.push_back({fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    // Every pass asked before the pipe was read is answered once the waiting connections are in.
    std::optional<std::uint64_t> pass;
    if (fds[0].revents != 0) {
      char signals[64];
      const ssize_t n = ::read(wakeFds_[0], signals, sizeof signals);
      if (n <= 0 || std::find(signals, signals + n, kStop) != signals + n) return;
      std::lock_guard hold(mutex_);
      pass = passesAsked_;
    }
    const auto drop = [&](size_t at) {
      {
        std::lock_guard hold(mutex_);
        held_[static_cast<size_t>(index_[at])] = std::chrono::steady_clock::now() - acceptedAt_[at];
      }
      --openCount_;
      ::close(open_[at]);
      open_.erase(open_.begin() + static_cast<long>(at));
      acceptedAt_.erase(acceptedAt_.begin() + static_cast<long>(at));
      index_.erase(index_.begin() + static_cast<long>(at));
      heads.erase(heads.begin() + static_cast<long>(at));
    };
    for (size_t i = fds.size(); i-- > 2;) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      std::string& head = heads[i - 2];
      // The client went away, or greeted as no HTTP client does.
      if (n <= 0 || (hangUpOnBinary_ && head.empty() && std::isalpha(static_cast<unsigned char>(buffer[0])) == 0)) {
        drop(i - 2);
        continue;
      }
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
    if ((fds[1].revents & POLLIN) != 0 || pass) acceptWaiting(heads);
    if (pass) {
      {
        std::lock_guard hold(mutex_);
        passesDone_ = std::max(passesDone_, *pass);
      }
      passed_.notify_all();
    }
  }
}

}  // namespace test_support
