// One port of 127.0.0.1 that answers both "http" and "https": a connection that opens with a TLS
// handshake is relayed to an HTTPS fake, any other to an HTTP fake, so a redirect can change the scheme
// alone (same host, same port).
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "support/fake_server.hpp"

namespace test_support {

class SchemeFront {
 public:
  SchemeFront();
  ~SchemeFront();
  SchemeFront(const SchemeFront&) = delete;
  SchemeFront& operator=(const SchemeFront&) = delete;

  /// "http://127.0.0.1:PORT" and "https://127.0.0.1:PORT", the same port, without a trailing slash.
  std::string HTTPURL() const;
  std::string HTTPSURL() const;
  int Port() const { return port_; }
  /// The fakes behind the front: routes and recorded requests of each scheme.
  FakeServer& Plain() { return plain_; }
  FakeServer& Secure() { return secure_; }

 private:
  struct Pair {
    int client = -1;
    int backend = -1;  // -1 until the client's first byte chose the fake
  };
  void serve();

  FakeServer plain_;
  FakeServer secure_{FakeServer::Scheme::HTTPS};
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  int port_ = 0;
  std::vector<Pair> pairs_;
  std::thread thread_;
};

}  // namespace test_support
