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

}  // namespace

ReplyReader::ReplyReader(ReplySource source) : source_(std::move(source)) {}

errs::Result<std::string> ReplyReader::ReadLine() {
  for (;;) {
    auto line = lines_.NextLine();
    if (!line) return errs::Fail(line.error());
    if (*line) return std::move(**line);
    auto more = fill();
    if (!more) return errs::Fail(more.error());
    if (!*more) return errs::Fail("unexpected EOF");
  }
}

errs::Result<> ReplyReader::Skip(uint64_t n) {
  for (;;) {
    n -= lines_.Drop(static_cast<size_t>(std::min<uint64_t>(n, lines_.Buffered())));
    if (n == 0) return {};
    auto more = fill();
    if (!more) return errs::Fail(more.error());
    if (!*more) return errs::Fail("unexpected EOF");
  }
}

errs::Result<> ReplyReader::SkipToEOF() {
  for (;;) {
    lines_.Drop(lines_.Buffered());
    auto more = fill();
    if (!more) return errs::Fail(more.error());
    if (!*more) return {};
  }
}

errs::Result<bool> ReplyReader::fill() {
  char chunk[kReadChunk];
  auto n = source_(chunk, sizeof chunk);
  if (!n) return errs::Fail(n.error());
  if (*n == 0) return false;
  lines_.Append(std::string_view(chunk, *n));
  return true;
}

errs::Result<ProxyReply> ReadReplyHead(ReplyReader& reader) {
  const size_t begin = reader.LineBytes();
  auto line = reader.ReadLine();
  if (!line) return errs::Fail(line.error());
  ProxyReply reply;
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

  // A field is added once its folded continuation lines are read.
  std::string name, value;
  auto addField = [&] {
    if (!name.empty()) reply.Header.Add(name, std::move(value));
  };
  for (;;) {
    auto field = reader.ReadLine();
    if (!field) return errs::Fail(field.error());
    if (size_t taken = reader.LineBytes() - begin; taken > net::http::kMaxHeaderBytes) {
      return errs::Fail(net::http::HeadersTooLarge(taken));
    }
    if (field->empty()) break;
    if (net::http::IsFolded(*field)) {
      if (name.empty()) return errs::Fail("malformed MIME header initial line: " + *field);
      net::http::AppendFolded(value, text::Trim(*field, " \t"));
      continue;
    }
    size_t colon = field->find(':');
    if (colon == std::string::npos || colon == 0) return errs::Fail("malformed MIME header line: " + *field);
    addField();
    name = field->substr(0, colon);
    value = std::string(text::Trim(std::string_view(*field).substr(colon + 1), " \t"));
  }
  addField();
  return reply;
}

namespace {

// Reads a chunked body to its end, trailer included.
errs::Result<> skipChunked(ReplyReader& reader) {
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

}  // namespace

errs::Result<> SkipReplyBody(ReplyReader& reader, const ProxyReply& reply) {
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

namespace {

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

// The proxy connection's bytes, each read waiting at most until the handshake's deadline.
ReplySource connectionSource(int fd, std::chrono::steady_clock::time_point deadline) {
  return [fd, deadline](char* buffer, size_t size) -> errs::Result<size_t> {
    auto readError = [fd](int code) {
      return errs::Make<net::http::OpError>("read", "tcp", connectionName(fd), lowerErrno(code));
    };
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return errs::Fail(readError(EAGAIN));
      socket::Watch watch{fd, socket::kReadable};
      int ready = socket::Wait(&watch, 1, left);
      if (ready < 0 && socket::LastError() == EINTR) continue;
      if (ready < 0) return errs::Fail(readError(socket::LastError()));
      if (ready == 0) continue;
      long n = socket::Receive(fd, buffer, size);
      if (n < 0 && socket::LastError() == EINTR) continue;
      if (n < 0) return errs::Fail(readError(socket::LastError()));
      return static_cast<size_t>(n);
    }
  };
}

// ReleaseContext on every way out of the handshake once the negotiate message exists.
struct Release {
  NtlmAuthenticator& auth;
  ~Release() { auth.ReleaseContext(); }
};

}  // namespace

errs::Result<> ntlmAuth(const HandshakeOptions& options, const DialTarget& target, int fd,
                        std::chrono::steady_clock::time_point deadline) {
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

  ReplyReader reader(connectionSource(fd, deadline));
  auto first = ReadReplyHead(reader);
  if (!first) return errs::Fail(first.error());
  if (auto body = SkipReplyBody(reader, *first); !body) return body;
  if (first->StatusCode != 407) return errs::Fail(first->Reason());

  auto challenge = ParseChallengeResponse(first->Header.Get("Proxy-Authenticate"));
  if (!challenge) return errs::Fail(challenge.error());
  auto authenticate = auth.GetResponseBytes(*challenge);
  if (!authenticate) return errs::Fail(authenticate.error());

  header.Set("Proxy-Authorization", "NTLM " + encoding::Base64StdEncode(*authenticate));
  writeConnect(fd, authority, header);
  auto second = ReadReplyHead(reader);
  if (!second) return errs::Fail(second.error());
  if (second->StatusCode != 200) return errs::Fail(second->Reason());
  return {};
}

}  // namespace net::http::ntlm
