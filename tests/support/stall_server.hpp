// A server on 127.0.0.1 that accepts connections, reads each request's head, writes a fixed
// prefix of a reply (possibly nothing) and then sends nothing more until it is destroyed. It keeps
// the heads as they came, byte for byte, and knows which connections the peer still holds open.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class StallServer {
 public:
  explicit StallServer(std::string prefix = "");
  ~StallServer();
  StallServer(const StallServer&) = delete;
  StallServer& operator=(const StallServer&) = delete;

  /// "http://127.0.0.1:PORT", without a trailing slash.
  std::string URL() const;
  int Port() const { return port_; }
  /// The connections accepted so far.
  int Accepted() const { return accepted_.load(); }
  /// The accepted connections that the peer has not closed.
  int Open() const { return openCount_.load(); }
  /// How long the connection accepted `index`-th (from 0) stayed open, from its acceptance to the peer's
  /// closing; zero while it is open or before there is one. A limit of the peer's own shows here without
  /// the peer's start-up time.
  std::chrono::steady_clock::duration Held(int index) const;
  /// The first request head of each connection, through its blank line, in the order they ended.
  std::vector<std::string> Heads() const;

 private:
  void serve();

  std::string prefix_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> accepted_{0};
  std::atomic<int> openCount_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> heads_;
  std::vector<int> open_;
  std::vector<std::chrono::steady_clock::time_point> acceptedAt_;  // per open connection
  std::vector<int> index_;                                          // per open connection: its place in acceptance
  std::vector<std::chrono::steady_clock::duration> held_;           // per accepted connection, zero while open
  std::thread thread_;
};

}  // namespace test_support
