// The fake NTLM proxy: one thread per connection, a CONNECT state machine and a byte pump.
#include "support/fake_ntlm_proxy.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "common/encoding/encoding.hpp"
#include "common/text/strings.hpp"

namespace ntlm_test {
namespace {

// Answers CONNECT requests on a loopback port with the NTLM exchange and, once a client is
// accepted, copies bytes between it and a local target. Each accepted connection gets its own
// thread and its own ServerSide, because NTLM authenticates a connection and not a single request.
// That thread reads request heads in a loop, records each one, and lets the ProxyMode decide where
// the exchange departs from the normal course. Tests read the recorded requests, problems and
// connection count from their own thread, so these are shared under a mutex. Sockets stay open
// until the destructor has joined every thread.
const std::string kSignature("NTLMSSP\0", 8);

// The 12-byte start of every message here: eight signature bytes, then the type as a little-endian
// 32-bit number. Hence serve() finds the type at index 8 and FakeAuthenticateFor() the payload at
// index 12.
std::string message(char type, const std::string& rest) { return kSignature + std::string{type, 0, 0, 0} + rest; }

bool sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE would by
    // default end the whole test process. A send may take only part of the data, so the loop goes
    // on with the rest.
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Compares whole messages with the expected bytes. The nonce ties the answer to its connection:
// after the challenge "nonce-2" only "answer:nonce-2" is accepted, so an answer made for another
// connection is refused.
class FakeSide : public ServerSide {
 public:
  explicit FakeSide(int serial) : nonce_("nonce-" + std::to_string(serial)) {}
  std::string Challenge(const std::string& negotiate, std::string& problem) override {
    if (negotiate != FakeNegotiate()) {
      problem = "unexpected negotiate message";
      return "";
    }
    return message(2, nonce_);
  }
  bool Accept(const std::string& authenticate, std::string& problem) override {
    if (authenticate == FakeAuthenticateFor(message(2, nonce_))) return true;
    problem = "authenticate message does not answer the challenge";
    return false;
  }

 private:
  std::string nonce_;
};

// Little-endian fields of NTLM messages.
std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// Low half first: le32(56) gives the bytes 38 00 00 00 in hex.
std::string le32(unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// Right for ASCII only, where the UTF-16 code unit is the character with a zero high byte: "PROXY"
// becomes 10 bytes.
std::string utf16le(std::string_view ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, 0};
  return out;
}

// A type-2 message as a server without a domain sends it: the target name, a nonce and the target
// information (NetBIOS domain and server names), with the flags of an NTLMv2 exchange.
std::string structuralChallenge() {
  const std::string domain = utf16le("WORKGROUP");
  const std::string server = utf16le("PROXY");
  // A list of entries, each an id, a byte length and a value: id 2 is the domain, id 1 the server,
  // and id 0 with length 0 ends the list.
  const std::string info = le16(2) + le16(static_cast<unsigned>(domain.size())) + domain + le16(1) +
                           le16(static_cast<unsigned>(server.size())) + server + le16(0) + le16(0);
  // Bytes before the first payload: 12 for signature and type, 8 for the target name's lengths and
  // offset, 4 for flags, 8 for the nonce, 8 reserved, 8 for the target information's lengths and
  // offset, 8 for the version. Adding or removing a field changes this number, and both offsets
  // with it.
  constexpr unsigned kHeader = 56;
  // unicode, request target, NTLM, always sign, target type domain, extended session security,
  // target info, version, 128-bit, 56-bit
  constexpr unsigned kFlags = 0x00000001 | 0x00000004 | 0x00000200 | 0x00008000 | 0x00010000 | 0x00080000 |
                              0x00800000 | 0x02000000 | 0x20000000 | 0x80000000;
  const auto size = static_cast<unsigned>(domain.size());
  // Offsets count from the start of the message. The domain is 18 bytes long at offset 56, so the
  // target information starts at 74. The explicit length on the version bytes keeps the zeros
  // inside them.
  return message(2, le16(size) + le16(size) + le32(kHeader) + le32(kFlags) + std::string("\x01\x23\x45\x67\x89\xab\xcd\xef", 8) +
                        std::string(8, '\0') + le16(static_cast<unsigned>(info.size())) +
                        le16(static_cast<unsigned>(info.size())) + le32(kHeader + size) +
                        std::string("\x06\x01\x00\x00\x00\x00\x00\x0f", 8) + domain + info);
}

// Neither method sets a problem, but serve() still checks the signature, length and type of a
// message before it gets here.
class StructuralSide : public ServerSide {
 public:
  std::string Challenge(const std::string&, std::string&) override { return structuralChallenge(); }
  bool Accept(const std::string&, std::string&) override { return true; }
};

}  // namespace

ServerSideFactory StructuralServerSide() {
  return [] { return std::make_unique<StructuralSide>(); };
}

std::string FakeNegotiate() { return message(1, "negotiate"); }
// Drops the challenge's 12-byte start, so a challenge carrying "nonce-1" is answered by a type 3
// message carrying "answer:nonce-1". A challenge shorter than 12 bytes makes substr throw
// std::out_of_range.
std::string FakeAuthenticateFor(const std::string& challenge) { return message(3, "answer:" + challenge.substr(12)); }

ServerSideFactory FakeServerSide() {
  // Shared, so that copies of the factory go on with one count, and atomic, because each
  // connection's thread calls the factory. Numbers follow the order of those calls, which need not
  // be the order of accepting.
  auto serial = std::make_shared<std::atomic<int>>(0);
  return [serial] { return std::make_unique<FakeSide>(++*serial); };
}

std::string ProxiedConnect::Header(const std::string& name) const {
  // Starting at the first line break skips the request line. Head has no final line break, so the
  // last field is the one for which `next` is npos. In "CONNECT a:1 HTTP/1.1\r\nHost: a:1" the
  // break is at 20, the line read is "Host: a:1" and the value "a:1". A missing field and an empty
  // one both give "".
  size_t at = Head.find("\r\n");
  while (at != std::string::npos) {
    size_t next = Head.find("\r\n", at + 2);
    std::string line = Head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    size_t colon = line.find(':');
    if (colon != std::string::npos && text::EqualFoldASCII(line.substr(0, colon), name)) {
      size_t v = line.find_first_not_of(' ', colon + 1);
      return v == std::string::npos ? "" : line.substr(v);
    }
    at = next;
  }
  return "";
}

struct FakeNtlmProxy::Impl {
  int targetPort;
  ServerSideFactory serverSide;
  ProxyMode mode;
  int listener = -1;
  int port = 0;
  std::atomic<bool> stopping{false};
  std::thread acceptor;
  // Guards workers, fds, connects, problems and connections while threads run. It is not
  // recursive: problem() and track() take it themselves and must be called without it. Where
  // acceptMu is needed too, that one is taken first.
  mutable std::mutex mu;
  std::mutex acceptMu;  // one taker of connections at a time: the accepting thread or Connections()
  std::vector<std::thread> workers;
  // Client and target sockets alike. They are closed only by the destructor, so a number in this
  // list cannot come to mean another socket meanwhile.
  std::vector<int> fds;
  std::vector<ProxiedConnect> connects;
  std::vector<std::string> problems;
  int connections = 0;

  void problem(std::string text) {
    std::lock_guard lock(mu);
    problems.push_back(std::move(text));
  }

  void track(int fd) {
    std::lock_guard lock(mu);
    fds.push_back(fd);
  }

  // Reads one request head (through the blank line); nullopt at the end of input.
  std::optional<std::string> readHead(int fd, std::string& buffer) {
    for (;;) {
      size_t end = buffer.find("\r\n\r\n");
      if (end != std::string::npos) {
        std::string head = buffer.substr(0, end);
        // Bytes after the blank line stay in the caller's buffer: they begin the next request or,
        // after the last CONNECT, the tunnelled data.
        buffer.erase(0, end + 4);
        return head;
      }
      char chunk[4096];
      ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return std::nullopt;
      buffer.append(chunk, static_cast<size_t>(n));
    }
  }

  void pump(int client, int target, const std::string& pending) {
    // What the client sent right behind its CONNECT was already read into the buffer and has to
    // reach the target ahead of anything read later.
    if (!pending.empty()) sendAll(target, pending);
    char chunk[16384];
    while (!stopping) {
      pollfd p[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
      // The 100 ms limit lets an idle tunnel notice `stopping`.
      if (::poll(p, 2, 100) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if ((p[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        ssize_t n = ::recv(p[i].fd, chunk, sizeof chunk, 0);
        // Data from one socket goes to the other, p[1 - i]. End of input or an error on either
        // side ends the tunnel in both directions; there is no half-closed state.
        if (n <= 0 || !sendAll(p[1 - i].fd, std::string_view(chunk, static_cast<size_t>(n)))) return;
      }
    }
  }

  int connectTarget() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(targetPort));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A socket that fails to connect is closed here because it was never tracked; a connected one
    // belongs to `fds`.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      return -1;
    }
    track(fd);
    return fd;
  }

  static std::string reply(const std::string& statusLine, const std::vector<std::string>& fields, bool chunked = false) {
    std::string out = "HTTP/1.1 " + statusLine + "\r\n";
    for (const auto& f : fields) out += f + "\r\n";
    const std::string body = "access denied\n";
    // The same 14 bytes as the plain body, split into chunks of 6 and 8 and ended by the empty
    // chunk.
    if (chunked) return out + "Transfer-Encoding: chunked\r\n\r\n6\r\naccess\r\n8\r\n denied\n\r\n0\r\n\r\n";
    return out + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }

  // Runs one connection to its end. `continue` keeps the connection for the client's next request,
  // as the handshake needs; `return` lets the worker shut it down.
  void serve(int fd, int connection) {
    std::unique_ptr<ServerSide> side = serverSide();
    std::string buffer;
    for (;;) {
      auto head = readHead(fd, buffer);
      if (!head) return;
      ProxiedConnect c{connection, *head, ""};
      // The authority lies between the 8 characters of "CONNECT " and the next space: "CONNECT a:1
      // HTTP/1.1" gives "a:1".
      if (head->starts_with("CONNECT ")) c.Target = head->substr(8, head->find(' ', 8) - 8);
      {
        // Recorded before any reply goes out, so a test that has seen a reply also finds its
        // request in Connects().
        std::lock_guard lock(mu);
        connects.push_back(c);
      }
      // The line break in the search means that a request line without any header field after it
      // is refused as well.
      if (!head->starts_with("CONNECT ") || head->find(" HTTP/1.1\r\n") == std::string::npos) {
        problem("not a CONNECT request: " + head->substr(0, head->find("\r\n")));
        sendAll(fd, reply("400 Bad Request", {}));
        return;
      }
      if (mode == ProxyMode::CloseAfterRequest) return;
      if (mode == ProxyMode::EndlessHeaderLine || mode == ProxyMode::EndlessHeader) {
        // Sent as it is made, a block of pieces at a time, until the client stops reading.
        std::string piece = mode == ProxyMode::EndlessHeader ? "X-More: more\r\n" : std::string(16, 'a');
        while (piece.size() < 4096) piece += piece;
        // Whole pieces are sent until the total is reached. The 16 bytes double to 4096, which
        // fits 32 MiB exactly; the 14-byte header line doubles to 7168, so 147 pieces go slightly
        // past 1 MiB.
        const size_t total = mode == ProxyMode::EndlessHeader ? size_t{1} << 20 : size_t{32} << 20;
        bool open = sendAll(fd, mode == ProxyMode::EndlessHeader ? "HTTP/1.1 407 Proxy Authentication Required\r\n"
                                                                 : "HTTP/1.1 407 Proxy Authentication Required\r\nX-Long: ");
        for (size_t sent = 0; open && !stopping && sent < total; sent += piece.size()) open = sendAll(fd, piece);
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return;
      }
      if (mode == ProxyMode::TrickleReply) {
        const std::string status = "HTTP/1.1 407 Proxy Authentication Required\r\nX-Slow: ";
        if (!sendAll(fd, status)) return;
        while (!stopping && sendAll(fd, "a")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return;
      }
      // No target is connected behind this 200, and the connection ends right after it.
      if (mode == ProxyMode::FirstReplyOK) {
        sendAll(fd, "HTTP/1.1 200 Connection established\r\n\r\n");
        return;
      }
      if (mode == ProxyMode::FirstReplyForbidden) {
        sendAll(fd, reply("403 Forbidden", {}));
        continue;
      }
      std::string auth = c.Header("Proxy-Authorization");
      if (!auth.starts_with("NTLM ")) {
        sendAll(fd, reply("407 Proxy Authentication Required", {"Proxy-Authenticate: NTLM"}));
        continue;
      }
      auto token = encoding::Base64StdDecode(auth.substr(5));
      // Twelve bytes are the signature and the type, so the length check has to come before the
      // reads at index 8 below.
      if (!token || token->size() < 12 || token->compare(0, 8, kSignature) != 0) {
        problem("Proxy-Authorization is not an NTLM message: " + auth);
        sendAll(fd, reply("400 Bad Request", {}));
        return;
      }
      std::string why;
      if ((*token)[8] == 1) {
        std::string challenge = side->Challenge(*token, why);
        if (challenge.empty()) {
          problem(why);
          sendAll(fd, reply("407 Proxy Authentication Required", {"Proxy-Authenticate: NTLM"}));
          continue;
        }
        std::string b64 = encoding::Base64StdEncode(challenge);
        switch (mode) {
          case ProxyMode::NoChallengeHeader:
            sendAll(fd, reply("407 Proxy Authentication Required", {}));
            break;
          case ProxyMode::BadChallenge:
            sendAll(fd, reply("407 Proxy Authentication Required", {"Proxy-Authenticate: NTLM %%%"}));
            break;
          case ProxyMode::SeveralChallenges:
            sendAll(fd, reply("407 Proxy Authentication Required",
                              {"Proxy-Authenticate: Xtlm " + b64, "Proxy-Authenticate: NTLM AAAA", "Proxy-Authenticate: Basic realm=\"x\""}));
            break;
          // RejectAuthenticate also comes through here: the client needs a usable challenge before
          // its answer can be refused.
          default:
            sendAll(fd, reply("407 Proxy Authentication Required", {"Proxy-Authenticate: NTLM " + b64, "Connection: keep-alive"},
                              mode == ProxyMode::ChunkedChallenge));
        }
        continue;
      }
      if ((*token)[8] != 3) {
        problem("unexpected NTLM message type " + std::to_string((*token)[8]));
        return;
      }
      // In RejectAuthenticate mode Accept() is not called and `why` stays empty, so the intended
      // refusal does not show up in Problems().
      if (mode == ProxyMode::RejectAuthenticate || !side->Accept(*token, why)) {
        if (!why.empty()) problem(why);
        sendAll(fd, reply("407 Proxy Authentication Required", {"Proxy-Authenticate: NTLM"}));
        continue;
      }
      int target = connectTarget();
      if (target < 0) {
        problem("target refused the tunnel");
        sendAll(fd, reply("502 Bad Gateway", {}));
        return;
      }
      sendAll(fd, "HTTP/1.1 200 Connection established\r\n\r\n");
      pump(fd, target, buffer);
      return;
    }
  }

  // Takes in every connection waiting on the (non-blocking) listener, each served on a thread of its own.
  void acceptWaiting() {
    // Held from accept to count. Otherwise Connections() could find the queue empty while the
    // accepting thread holds a connection it has not counted yet.
    std::lock_guard taking(acceptMu);
    for (;;) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;  // none left waiting
      }
      // Has to come before the lock on the next line, since track() locks the same mutex.
      track(fd);
      std::lock_guard lock(mu);
      int connection = ++connections;
      // The worker only shuts the socket down; closing is left to the destructor, which still has
      // the number in `fds`.
      workers.emplace_back([this, fd, connection] {
        serve(fd, connection);
        ::shutdown(fd, SHUT_RDWR);
      });
    }
  }

  void acceptLoop() {
    while (!stopping) {
      pollfd p{listener, POLLIN, 0};
      // A connection reported here may already have been taken by Connections(); as the listener
      // does not block, acceptWaiting() then simply returns.
      if (::poll(&p, 1, 100) <= 0) continue;
      acceptWaiting();
    }
  }
};

FakeNtlmProxy::FakeNtlmProxy(int targetPort, ServerSideFactory serverSide, ProxyMode mode)
    : impl_(std::make_unique<Impl>()) {
  impl_->targetPort = targetPort;
  impl_->serverSide = std::move(serverSide);
  impl_->mode = mode;
  impl_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(impl_->listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(impl_->listener, 16) != 0 ||
      ::fcntl(impl_->listener, F_SETFL, ::fcntl(impl_->listener, F_GETFL) | O_NONBLOCK) != 0) {
    throw std::runtime_error("fake proxy: cannot listen");
  }
  // Binding to port 0 let the system choose a free port, which is read back here. The accepting
  // thread starts last, when all the fields it uses are set.
  socklen_t len = sizeof a;
  ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&a), &len);
  impl_->port = ntohs(a.sin_port);
  impl_->acceptor = std::thread([this] { impl_->acceptLoop(); });
}

// The order matters: once the accepting thread has ended, no worker or client socket is added; the
// shutdowns wake workers blocked in recv or send; and descriptors are closed only after the
// workers that use them are joined.
FakeNtlmProxy::~FakeNtlmProxy() {
  impl_->stopping = true;
  impl_->acceptor.join();
  {
    std::lock_guard lock(impl_->mu);
    for (int fd : impl_->fds) ::shutdown(fd, SHUT_RDWR);
  }
  for (auto& w : impl_->workers) w.join();
  for (int fd : impl_->fds) ::close(fd);
  ::close(impl_->listener);
}

int FakeNtlmProxy::Port() const { return impl_->port; }
std::string FakeNtlmProxy::URL() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

std::vector<ProxiedConnect> FakeNtlmProxy::Connects() const {
  std::lock_guard lock(impl_->mu);
  return impl_->connects;
}

std::vector<std::string> FakeNtlmProxy::Problems() const {
  std::lock_guard lock(impl_->mu);
  return impl_->problems;
}

size_t FakeNtlmProxy::Connections() const {
  // Must run before `mu` is taken, because acceptWaiting() locks it for each connection.
  impl_->acceptWaiting();
  std::lock_guard lock(impl_->mu);
  return static_cast<size_t>(impl_->connections);
}

}  // namespace ntlm_test
