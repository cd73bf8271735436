// A server on 127.0.0.1 that accepts connections, reads each request's head, writes a fixed
// prefix of a reply (possibly nothing) and then sends nothing more until it is destroyed. It keeps
// the heads as they came, byte for byte, and knows which connections the peer still holds open.
// What it reports counts every connection the system has completed for it by then, taken in or not.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class StallServer {
 public:
  /// With `hangUpOnBinary`, a connection whose first byte cannot start a request line (a SOCKS or TLS
  /// greeting) is closed once taken in, so that the peer's failure follows the server's record of it.
  explicit StallServer(std::string prefix = "", bool hangUpOnBinary = false);
  ~StallServer();
  StallServer(const StallServer&) = delete;
  StallServer& operator=(const StallServer&) = delete;

  /// "http://127.0.0.1:PORT", without a trailing slash.
  std::string URL() const;
  int Port() const { return port_; }
  /// The connections accepted so far: the server first takes in those waiting for it, so a connection the
  /// peer has made is counted however late the server's thread would have come to it.
  int Accepted() const;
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
  /// Takes in every connection waiting on the listening socket.
  void acceptWaiting(std::vector<std::string>& heads);

  std::string prefix_;
  bool hangUpOnBinary_ = false;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> accepted_{0};
  std::atomic<int> openCount_{0};
  mutable std::mutex mutex_;
  // Accepted() asks the server's thread for a pass over the listening socket and waits for its answer.
  mutable std::condition_variable passed_;
  mutable std::uint64_t passesAsked_ = 0;
  std::uint64_t passesDone_ = 0;
  std::vector<std::string> heads_;
  std::vector<int> open_;
  std::vector<std::chrono::steady_clock::time_point> acceptedAt_;  // per open connection
  std::vector<int> index_;                                          // per open connection: its place in acceptance
  std::vector<std::chrono::steady_clock::duration> held_;           // per accepted connection, zero while open
  std::thread thread_;
};

}  // namespace test_support
