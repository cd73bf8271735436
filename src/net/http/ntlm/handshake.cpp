// The two CONNECT exchanges of the NTLM handshake, with a small HTTP/1.1 reply reader.
#include "net/http/ntlm/handshake.hpp"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "common/errs/errno_text.hpp"
#include "common/encoding/encoding.hpp"
#include "common/text/strconv.hpp"
#include "common/text/strings.hpp"
#include "net/http/errors.hpp"
#include "net/socket/socket.hpp"

namespace net::http::ntlm {

std::string hostPort(const std::string& host, int port) {
  if (host.find(':') != std::string::npos) return "[" + host + "]:" + std::to_string(port);
  return host + ":" + std::to_string(port);
}

namespace {

std::string socketAddress(const socket::Endpoint& end) { return end.ip ? hostPort(end.host, end.port) : ""; }

// "local->remote", as a socket error names the connection.
std::string connectionName(int fd) {
  auto local = socket::LocalEndpoint(fd);
  if (!local) return "";
  auto remote = socket::PeerEndpoint(fd);
  if (!remote) return socketAddress(*local);
  return socketAddress(*local) + "->" + socketAddress(*remote);
}

std::string lowerErrno(int code) {
  if (code == EAGAIN || code == EWOULDBLOCK) return "i/o timeout";
  return errs::ErrnoText(code);
}

// A buffered reader over the proxy connection; it serves both replies of the handshake.
class Reader {
 public:
  explicit Reader(int fd) : fd_(fd) {}

  // One line without its "\r\n" or "\n"; at the end of input: "unexpected EOF".
  errs::Result<std::string> ReadLine() {
    for (;;) {
      size_t nl = buffer_.find('\n', pos_);
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(pos_, nl - pos_);
        pos_ = nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      auto more = fill();
      if (!more) return errs::Fail(more.error());
      if (!*more) return errs::Fail("unexpected EOF");
    }
  }

  // Exactly n bytes, dropped.
  errs::Result<> Skip(uint64_t n) {
    while (n > 0) {
      if (pos_ == buffer_.size()) {
        auto more = fill();
        if (!more) return errs::Fail(more.error());
        if (!*more) return errs::Fail("unexpected EOF");
      }
      uint64_t take = std::min<uint64_t>(n, buffer_.size() - pos_);
      pos_ += take;
      n -= take;
    }
    return {};
  }

  // Everything up to the end of input, dropped.
  errs::Result<> SkipToEOF() {
    pos_ = buffer_.size();
    for (;;) {
      auto more = fill();
      if (!more) return errs::Fail(more.error());
      if (!*more) return {};
      pos_ = buffer_.size();
    }
  }

 private:
  // Reads more input; false at its end.
  errs::Result<bool> fill() {
    if (pos_ > 0) {
      buffer_.erase(0, pos_);
      pos_ = 0;
    }
    char chunk[4096];
    for (;;) {
      long n = socket::Receive(fd_, chunk, sizeof chunk);
      if (n < 0 && socket::LastError() == EINTR) continue;
      if (n < 0) {
        return errs::Fail(errs::Make<net::http::OpError>("read", "tcp", connectionName(fd_), lowerErrno(socket::LastError())));
      }
      if (n == 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
      return true;
    }
  }

  int fd_;
  std::string buffer_;
  size_t pos_ = 0;
};

struct Reply {
  int StatusCode = 0;
  std::string Status;  // "407 Proxy Authentication Required"
  std::string Proto;
  net::http::Header Header;

  std::string Reason() const { return Status.size() > 4 ? Status.substr(4) : std::string(); }
};

std::string badString(std::string_view what, std::string_view value) { return std::string(what) + " " + text::Quote(value); }

bool validVersion(std::string_view proto) {
  if (proto == "HTTP/1.0" || proto == "HTTP/1.1") return true;
  if (!proto.starts_with("HTTP/")) return false;
  proto.remove_prefix(5);
  size_t dot = proto.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == proto.size()) return false;
  for (size_t i = 0; i < proto.size(); ++i) {
    if (i != dot && !std::isdigit(static_cast<unsigned char>(proto[i]))) return false;
  }
  return true;
}

// The status line and the header fields of one reply.
errs::Result<Reply> readHead(Reader& reader) {
  auto line = reader.ReadLine();
  if (!line) return errs::Fail(line.error());
  Reply reply;
  size_t blank = line->find(' ');
  if (blank == std::string::npos) return errs::Fail(badString("malformed HTTP response", *line));
  reply.Proto = line->substr(0, blank);
  std::string_view status = std::string_view(*line).substr(blank + 1);
  while (!status.empty() && status.front() == ' ') status.remove_prefix(1);
  reply.Status = std::string(status);
  std::string_view code = status.substr(0, status.find(' '));
  bool numeric = code.size() == 3;
  for (char c : code) numeric = numeric && std::isdigit(static_cast<unsigned char>(c));
  if (!numeric) return errs::Fail(badString("malformed HTTP status code", code));
  reply.StatusCode = std::stoi(std::string(code));
  if (!validVersion(reply.Proto)) return errs::Fail(badString("malformed HTTP version", reply.Proto));

  std::string lastName;
  for (;;) {
    auto field = reader.ReadLine();
    if (!field) return errs::Fail(field.error());
    if (field->empty()) break;
    if ((field->front() == ' ' || field->front() == '\t') && !lastName.empty()) {
      auto values = reply.Header.Values(lastName);
      values.back() += " " + std::string(text::Trim(*field, " \t"));
      reply.Header.SetValues(lastName, std::move(values));
      continue;
    }
    size_t colon = field->find(':');
    if (colon == std::string::npos || colon == 0) return errs::Fail("malformed MIME header line: " + *field);
    lastName = field->substr(0, colon);
    reply.Header.Add(lastName, std::string(text::Trim(std::string_view(*field).substr(colon + 1), " \t")));
  }
  return reply;
}

// Reads a chunked body to its end, trailer included.
errs::Result<> skipChunked(Reader& reader) {
  for (;;) {
    auto line = reader.ReadLine();
    if (!line) return errs::Fail(line.error());
    std::string size(text::Trim(std::string_view(*line).substr(0, line->find(';')), " \t"));
    if (size.empty() || size.size() > 16 || size.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      return errs::Fail("malformed chunked encoding");
    }
    uint64_t n = std::stoull(size, nullptr, 16);
    if (n == 0) break;
    if (auto skipped = reader.Skip(n); !skipped) return skipped;
    auto end = reader.ReadLine();
    if (!end) return errs::Fail(end.error());
    if (!end->empty()) return errs::Fail("malformed chunked encoding");
  }
  for (;;) {  // trailer fields up to the blank line
    auto line = reader.ReadLine();
    if (!line) return errs::Fail(line.error());
    if (line->empty()) return {};
  }
}

// Reads the body of a reply to CONNECT to its end, so that the next reply can be read.
errs::Result<> skipBody(Reader& reader, const Reply& reply) {
  int code = reply.StatusCode;
  if (code / 100 == 2 || code / 100 == 1 || code == 204 || code == 304) return {};  // no body
  if (text::ToLowerASCII(reply.Header.Get("Transfer-Encoding")) == "chunked") return skipChunked(reader);
  if (reply.Header.Has("Content-Length")) {
    std::string length(text::Trim(reply.Header.Get("Content-Length"), " \t"));
    if (length.empty() || length.size() > 18 || length.find_first_not_of("0123456789") != std::string::npos) {
      return errs::Fail(badString("bad Content-Length", length));
    }
    return reader.Skip(std::stoull(length));
  }
  return reader.SkipToEOF();  // unbounded: the body ends with the connection
}

void writeConnect(int fd, const std::string& authority, const net::http::Header& header) {
  std::string request = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
  request += "User-Agent: " + (header.Has("User-Agent") ? header.Get("User-Agent") : kConnectUserAgent) + "\r\n";
  for (const auto& [name, values] : header) {
    if (name == "Host" || name == "User-Agent") continue;
    for (const auto& v : values) request += name + ": " + v + "\r\n";
  }
  request += "\r\n";
  // A failed write shows as the read error that follows.
  (void)socket::SendAll(fd, request.data(), request.size());
}

// ReleaseContext on every way out of the handshake once the negotiate message exists.
struct Release {
  NtlmAuthenticator& auth;
  ~Release() { auth.ReleaseContext(); }
};

}  // namespace

errs::Result<> ntlmAuth(const HandshakeOptions& options, const DialTarget& target, int fd) {
  auto made = options.Authenticators ? options.Authenticators() : GetDefaultCredentialsAuth();
  if (!made) return errs::Fail(errs::Wrap("Failed to get NTLM default credentials auth: ", made.error()));
  NtlmAuthenticator& auth = **made;
  auto negotiate = auth.GetNegotiateBytes();
  if (!negotiate) {
    return errs::Fail(errs::Make<errs::WrappedError>("Failed to get NTLM negotiation bytes", negotiate.error()));
  }
  Release release{auth};

  net::http::Header header = options.ProxyConnectHeader;
  header.Set("Proxy-Connection", "Keep-Alive");
  header.Set("Proxy-Authorization", "NTLM " + encoding::Base64StdEncode(*negotiate));
  const std::string authority = hostPort(target.Host, target.Port);
  writeConnect(fd, authority, header);

  Reader reader(fd);
  auto first = readHead(reader);
  if (!first) return errs::Fail(first.error());
  if (auto body = skipBody(reader, *first); !body) return body;
  if (first->StatusCode != 407) return errs::Fail(first->Reason());

  auto challenge = ParseChallengeResponse(first->Header.Get("Proxy-Authenticate"));
  if (!challenge) return errs::Fail(challenge.error());
  auto authenticate = auth.GetResponseBytes(*challenge);
  if (!authenticate) return errs::Fail(authenticate.error());

  header.Set("Proxy-Authorization", "NTLM " + encoding::Base64StdEncode(*authenticate));
  writeConnect(fd, authority, header);
  auto second = readHead(reader);
  if (!second) return errs::Fail(second.error());
  if (second->StatusCode != 200) return errs::Fail(second->Reason());
  return {};
}

}  // namespace net::http::ntlm
