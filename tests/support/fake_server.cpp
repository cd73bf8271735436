// The fake platform server over cpp-httplib, with a self-signed certificate for HTTPS.
#include "support/fake_server.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "common/text/strings.hpp"
#include "support/hang_limit.hpp"
#include "support/scoped_env.hpp"

namespace test_support {
namespace {

struct PemPair {
  std::string certificate;
  std::string key;
};

std::string bioText(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(size));
}

// A key and a self-signed certificate for 127.0.0.1, valid for a day, as PEM text. cpp-httplib may run on
// another copy of OpenSSL than the one linked here: only text passes between the two.
PemPair selfSignedCertificate() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (key == nullptr) throw std::runtime_error("key generation failed");
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1")) {
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  BIO* certBio = BIO_new(BIO_s_mem());
  BIO* keyBio = BIO_new(BIO_s_mem());
  bool ok = X509_sign(cert, key, EVP_sha256()) != 0 && PEM_write_bio_X509(certBio, cert) == 1 &&
            PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  PemPair pem{ok ? bioText(certBio) : "", ok ? bioText(keyBio) : ""};
  BIO_free(certBio);
  BIO_free(keyBio);
  X509_free(cert);
  EVP_PKEY_free(key);
  if (!ok) throw std::runtime_error("certificate signing failed");
  return pem;
}

// An HTTPS server on the PEM files of a fresh certificate; the files are read while it is made.
std::unique_ptr<httplib::Server> makeHttpsServer() {
  PemPair pem = selfSignedCertificate();
  ScopedTempDir dir;
  const std::string certPath = dir.Sub("cert.pem");
  const std::string keyPath = dir.Sub("key.pem");
  std::ofstream(certPath, std::ios::binary) << pem.certificate;
  std::ofstream(keyPath, std::ios::binary) << pem.key;
  auto server = std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str());
  if (!server->is_valid()) throw std::runtime_error("fake server: certificate not accepted");
  return server;
}

// Shuts down the server's side of every connection of this process accepted on 127.0.0.1:port. A client that
// keeps a connection idle (a transport of the test's own process) would otherwise hold the server's stop for
// the whole keep-alive wait.
void shutDownAcceptedConnections(int port) {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return;
  const int own = dirfd(fds);
  while (const dirent* entry = readdir(fds)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == own) continue;
    sockaddr_in local{};
    socklen_t size = sizeof local;
    int listening = 0;
    socklen_t flagSize = sizeof listening;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET ||
        ntohs(local.sin_port) != port || local.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) {
      continue;
    }
    if (getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_ACCEPTCONN, &listening, &flagSize) == 0 && listening == 0) {
      shutdown(static_cast<int>(fd), SHUT_RDWR);
    }
  }
  closedir(fds);
}

struct RouteEntry {
  std::string method;
  std::string path;
  std::shared_ptr<Handler> handler;  // shared, so a handler keeps its own state from one request to the next
  bool used = false;
};

}  // namespace

std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [k, v] : Headers) {
    if (text::EqualFoldASCII(k, name)) return v;
  }
  return "";
}

std::vector<std::string> RecordedRequest::HeaderValues(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& [k, v] : Headers) {
    if (text::EqualFoldASCII(k, name)) out.push_back(v);
  }
  return out;
}

bool RecordedRequest::HasHeader(std::string_view name) const {
  return std::any_of(Headers.begin(), Headers.end(), [&](const auto& h) { return text::EqualFoldASCII(h.first, name); });
}

struct FakeServer::Impl {
  Scheme scheme;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  std::future<void> stopped;  // ready once the server's loop and its connections' threads have ended
  int port = 0;
  mutable std::mutex mutex;
  std::vector<RouteEntry> routes;
  std::shared_ptr<Handler> otherwise;
  std::vector<RecordedRequest> requests;
  std::set<std::pair<std::string, int>> connections;

  void handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest rec;
    rec.Method = req.method;
    size_t q = req.target.find('?');
    rec.Path = req.target.substr(0, q);
    rec.Query = q == std::string::npos ? "" : req.target.substr(q + 1);
    for (const auto& [k, v] : req.headers) {
      if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT") continue;
      rec.Headers.emplace_back(k, v);
    }
    rec.Body = req.body;
    rec.RemoteAddr = req.remote_addr;
    rec.RemotePort = req.remote_port;

    std::shared_ptr<Handler> handler;  // called outside the lock
    {
      std::lock_guard<std::mutex> lock(mutex);
      requests.push_back(rec);
      connections.emplace(rec.RemoteAddr, rec.RemotePort);
      for (auto& r : routes) {
        bool methodMatches = r.method == rec.Method || (rec.Method == "HEAD" && r.method == "GET");
        if (methodMatches && r.path == rec.Path) {
          r.used = true;
          handler = r.handler;
          break;
        }
      }
      if (!handler) handler = otherwise;
    }
    Reply reply = handler && *handler ? (*handler)(rec) : Reply{404, {}, "not found"};
    if (reply.Delay.count() > 0) std::this_thread::sleep_for(reply.Delay);
    res.status = reply.Status;
    std::string contentType;
    for (const auto& [k, v] : reply.Headers) {
      if (text::EqualFoldASCII(k, "Content-Type")) contentType = v;
      res.headers.emplace(k, v);
    }
    if (reply.Chunked) {
      auto body = std::make_shared<std::string>(reply.Body);
      res.set_chunked_content_provider(contentType.empty() ? "application/octet-stream" : contentType,
                                       [body](size_t offset, httplib::DataSink& sink) {
                                         if (offset < body->size()) {
                                           size_t n = std::min<size_t>(body->size() - offset, 1024);
                                           sink.write(body->data() + offset, n);
                                         } else {
                                           sink.done();
                                         }
                                         return true;
                                       });
    } else {
      res.body = reply.Body;
    }
  }
};

FakeServer::FakeServer(Scheme scheme) : impl_(std::make_unique<Impl>()) {
  impl_->scheme = scheme;
  if (scheme == Scheme::HTTPS) {
    impl_->server = makeHttpsServer();
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  auto& svr = *impl_->server;
  // Headers and body go out as separate writes; without this each reply waits for the client's delayed ACK.
  svr.set_tcp_nodelay(true);
  svr.set_keep_alive_max_count(1000);
  // A connection waits for its next request, the first one too, until the client closes it: a client that a
  // loaded machine holds for a second between its connect and its request still gets its reply. The
  // destructor ends the connections still open.
  svr.set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(kHangLimit).count());
  // A request that a loaded machine sends in pieces seconds apart is still read whole (the library gives up
  // after 5 s).
  svr.set_read_timeout(60, 0);
  svr.set_write_timeout(60, 0);
  auto h = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
  svr.Get(".*", h);
  svr.Post(".*", h);
  svr.Put(".*", h);
  svr.Patch(".*", h);
  svr.Delete(".*", h);
  svr.Options(".*", h);
  impl_->port = svr.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("fake server: cannot bind 127.0.0.1");
  std::promise<void> stopped;
  impl_->stopped = stopped.get_future();
  impl_->thread = std::thread([this, stopped = std::move(stopped)]() mutable {
    impl_->server->listen_after_bind();
    stopped.set_value();
  });
  // Running before the test goes on: a server stopped before its loop starts would never end it.
  const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  while (!impl_->server->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

FakeServer::~FakeServer() {
  impl_->server->stop();
  // Connections accepted until the loop saw the stop are ended too.
  do {
    shutDownAcceptedConnections(impl_->port);
  } while (impl_->stopped.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
  if (impl_->thread.joinable()) impl_->thread.join();
}

void FakeServer::Route(std::string method, std::string path, Handler handler) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  for (auto& r : impl_->routes) {
    if (r.method == method && r.path == path) {
      r.handler = std::make_shared<Handler>(std::move(handler));
      return;
    }
  }
  impl_->routes.push_back(
      RouteEntry{std::move(method), std::move(path), std::make_shared<Handler>(std::move(handler))});
}

void FakeServer::Otherwise(Handler handler) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->otherwise = std::make_shared<Handler>(std::move(handler));
}

void FakeServer::Route(std::string method, std::string path, Reply reply) {
  Route(std::move(method), std::move(path), [reply](const RecordedRequest&) { return reply; });
}

std::string FakeServer::URL() const {
  return std::string(impl_->scheme == Scheme::HTTPS ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port);
}

int FakeServer::Port() const { return impl_->port; }

std::vector<RecordedRequest> FakeServer::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->requests;
}

size_t FakeServer::Connections() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->connections.size();
}

void FakeServer::ExpectAllRoutesUsed() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  for (const auto& r : impl_->routes) {
    if (!r.used) ADD_FAILURE() << "route never used: " << r.method << " " << r.path;
  }
}


}  // namespace test_support
