// A fake platform for tests: an HTTP or HTTPS server on 127.0.0.1 with a route registry that
// records every request it receives.
#pragma once

#include "support/ports.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

/// A request as the server received it.
struct RecordedRequest {
  std::string Method;
  std::string Path;   // as sent, before "?"
  std::string Query;  // raw, without "?"
  std::vector<std::pair<std::string, std::string>> Headers;  // names as sent, in arrival order
  std::string Body;
  std::string RemoteAddr;
  int RemotePort = 0;

  /// The first value of the field (names compared without regard to case), or "".
  std::string Header(std::string_view name) const;
  std::vector<std::string> HeaderValues(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

/// A handler's answer.
struct Reply {
  int Status = 200;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  /// Send the body chunked, without Content-Length.
  bool Chunked = false;
  /// Wait this long before answering.
  std::chrono::milliseconds Delay{0};
};

using Handler = std::function<Reply(const RecordedRequest&)>;

class FakeServer {
 public:
  enum class Scheme { HTTP, HTTPS };

  /// Starts listening on a free port of 127.0.0.1; HTTPS uses a self-signed certificate for
  /// 127.0.0.1 made now.
  explicit FakeServer(Scheme scheme = Scheme::HTTP);
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  /// Answers requests with this method and exact path; a later route for both replaces the earlier
  /// one. Unrouted requests get 404 (and are recorded too).
  void Route(std::string method, std::string path, Handler handler);
  /// Shorthand for a fixed reply.
  void Route(std::string method, std::string path, Reply reply);
  /// Answers every request that no route answers (404 without it).
  void Otherwise(Handler handler);

  /// "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT", without a trailing slash.
  std::string URL() const;
  int Port() const;
  /// Every request received so far, in order.
  std::vector<RecordedRequest> Requests() const;
  /// The number of distinct client connections seen so far.
  size_t Connections() const;
  /// Reports each route that no request used as a test failure.
  void ExpectAllRoutesUsed() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace test_support
