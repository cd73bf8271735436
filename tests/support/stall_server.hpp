// A server on 127.0.0.1 that accepts connections, reads each request's head, writes a fixed
// prefix of a reply (possibly nothing) and then sends nothing more until it is destroyed.
#pragma once

#include <atomic>
#include <memory>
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

 private:
  void serve();

  std::string prefix_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> accepted_{0};
  std::vector<int> open_;
  std::thread thread_;
};

}  // namespace test_support
