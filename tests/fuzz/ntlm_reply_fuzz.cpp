// Fuzz harness: arbitrary bytes as an NTLM proxy's replies, read as the handshake reads them (a head, its body,
// the next head) in reads of a size the input picks. The reader never holds a whole bound of a line it has
// not ended; each head ends where a plain reader of the whole text, splitting at line ends, says it ends
// (the blank line, a line past the bound, a head past its bound, the end of input), unless a line of it is
// malformed first; a head read holds the status and the fields that plain reader reads (a folded line joined
// to the field before it by one blank, one before any field, a line without a name or a status line but
// "HTTP/<n>.<n> <three digits>" refusing the reply), and a head it reads is not refused;
// each body ends where the plain reader says it ends (none, a length, chunks and a trailer, the end of input);
// and the read size changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_reply_bytes.hpp"
#include "net/http/header_line.hpp"
#include "net/http/ntlm/handshake.hpp"

namespace {

using net::http::kMaxHeaderBytes;
using net::http::kMaxHeaderLineBytes;

enum class End { Blank, TooLong, TooLarge, Eof, Malformed };

// Where a head that starts at `from` ends, and the bytes of the lines it takes.
struct Plain {
  End end;
  size_t bytes;
};

Plain plainHead(std::string_view all, size_t from) {
  size_t bytes = 0;
  for (size_t at = from, n = 0;; ++n) {
    const size_t nl = all.find('\n', at);
    if (nl == std::string_view::npos) return {all.size() - at >= kMaxHeaderLineBytes ? End::TooLong : End::Eof, bytes};
    const size_t length = nl + 1 - at;
    if (length > kMaxHeaderLineBytes) return {End::TooLong, bytes};
    bytes += length;
    if (n > 0 && bytes > kMaxHeaderBytes) return {End::TooLarge, bytes};
    std::string_view line = all.substr(at, nl - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (n > 0 && line.empty()) return {End::Blank, bytes};
    at = nl + 1;
  }
}

// One line of the whole text at `at`: its text without "\r\n" or "\n" and where the next begins; nullopt at
// the end of input or past the bound of a line.
struct PlainLine {
  std::string_view text;
  size_t next;
};

std::optional<PlainLine> plainLine(std::string_view all, size_t at) {
  const size_t nl = all.find('\n', at);
  if (nl == std::string_view::npos || nl + 1 - at > kMaxHeaderLineBytes) return std::nullopt;
  std::string_view line = all.substr(at, nl - at);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return PlainLine{line, nl + 1};
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "HTTP/" and two decimal numbers joined by a dot.
bool plainVersion(std::string_view proto) {
  if (!proto.starts_with("HTTP/")) return false;
  proto.remove_prefix(5);
  const size_t dot = proto.find('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view major = proto.substr(0, dot), minor = proto.substr(dot + 1);
  return !major.empty() && !minor.empty() && major.find_first_not_of("0123456789") == std::string_view::npos &&
         minor.find_first_not_of("0123456789") == std::string_view::npos;
}

// The status and the fields of a head that starts at `from` and takes `bytes`, as written in the text; nullopt
// when the status line (a version, a blank, three digits and the rest) or a field line is malformed.
struct PlainReply {
  std::string proto, status;
  int code = 0;
  net::http::Header header;
};

std::optional<PlainReply> plainFields(std::string_view all, size_t from, size_t bytes) {
  PlainReply reply;
  const std::optional<PlainLine> statusLine = plainLine(all, from);
  if (!statusLine) return std::nullopt;
  const std::string_view status = statusLine->text;
  const size_t blank = status.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  reply.proto = std::string(status.substr(0, blank));
  std::string_view rest = status.substr(blank + 1);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  reply.status = std::string(rest);
  const std::string_view code = rest.substr(0, rest.find(' '));
  if (code.size() != 3 || code.find_first_not_of("0123456789") != std::string_view::npos || !plainVersion(reply.proto)) {
    return std::nullopt;
  }
  for (char c : code) reply.code = reply.code * 10 + (c - '0');
  std::vector<std::pair<std::string, std::string>> fields;
  for (size_t at = statusLine->next; at < from + bytes;) {
    const std::optional<PlainLine> line = plainLine(all, at);
    if (!line || line->text.empty()) break;
    at = line->next;
    if (line->text.front() == ' ' || line->text.front() == '\t') {
      if (fields.empty()) return std::nullopt;
      const std::string_view more = trimBlanks(line->text);
      std::string& value = fields.back().second;
      value += !value.empty() && !more.empty() ? " " : "";
      value += more;
      continue;
    }
    const size_t colon = line->text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    fields.emplace_back(std::string(line->text.substr(0, colon)), std::string(trimBlanks(line->text.substr(colon + 1))));
  }
  for (auto& [name, value] : fields) reply.header.Add(name, std::move(value));
  return reply;
}

// Where the body of `reply` that starts at `at` ends; nullopt when it cannot be read.
std::optional<size_t> plainBodyEnd(std::string_view all, size_t at, const PlainReply& reply) {
  const int code = reply.code;
  if (code / 100 == 1 || code / 100 == 2 || code == 204 || code == 304) return at;
  std::string encoding = reply.header.Get("Transfer-Encoding");
  for (char& c : encoding) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (encoding == "chunked") {
    for (;;) {
      const std::optional<PlainLine> sizeLine = plainLine(all, at);
      if (!sizeLine) return std::nullopt;
      const std::string_view digits = trimBlanks(sizeLine->text.substr(0, sizeLine->text.find(';')));
      if (digits.empty() || digits.size() > 16) return std::nullopt;
      uint64_t n = 0;
      for (char c : digits) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        n = n * 16 + static_cast<uint64_t>(digit);
      }
      at = sizeLine->next;
      if (n == 0) break;
      if (n > all.size() - at) return std::nullopt;
      const std::optional<PlainLine> end = plainLine(all, at + n);
      if (!end || !end->text.empty()) return std::nullopt;
      at = end->next;
    }
    for (;;) {
      const std::optional<PlainLine> trailer = plainLine(all, at);
      if (!trailer) return std::nullopt;
      at = trailer->next;
      if (trailer->text.empty()) return at;
    }
  }
  if (reply.header.Has("Content-Length")) {
    const std::string field = reply.header.Get("Content-Length");
    const std::string_view length = trimBlanks(field);
    if (length.empty() || length.size() > 18 || length.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    uint64_t n = 0;
    for (char c : length) n = n * 10 + static_cast<uint64_t>(c - '0');
    return n <= all.size() - at ? std::optional<size_t>(at + n) : std::nullopt;
  }
  return all.size();
}

End endOf(const errs::Result<net::http::ntlm::ProxyReply>& head) {
  if (head) return End::Blank;
  const std::string text = head.error().Text();
  if (text == net::http::HeaderLineTooLong().Text()) return End::TooLong;
  if (text.starts_with("Too large response headers: ")) return End::TooLarge;
  if (text == "unexpected EOF") return End::Eof;
  return End::Malformed;
}

std::string describe(const errs::Result<net::http::ntlm::ProxyReply>& head) {
  if (!head) return "error " + head.error().Text() + "\n";
  std::string out = "reply " + head->Proto + "|" + head->Status + "|" + std::to_string(head->StatusCode) + "\n";
  for (const auto& [name, values] : head->Header) {
    for (const auto& value : values) out += name + ": " + value + "\n";
  }
  return out;
}

// Reads the replies in reads of `chunk` bytes; what was read, in words.
std::string readReplies(const std::string& all, size_t chunk) {
  size_t delivered = 0;
  net::http::ntlm::ReplyReader* reading = nullptr;
  net::http::ntlm::ReplyReader reader([&](char* buffer, size_t size) -> errs::Result<size_t> {
    if (size > net::http::ntlm::ReplyReader::kReadChunk || reading->Buffered() >= kMaxHeaderLineBytes) std::abort();
    const size_t n = std::min({size, chunk, all.size() - delivered});
    std::memcpy(buffer, all.data() + delivered, n);
    delivered += n;
    return n;
  });
  reading = &reader;
  std::string out;
  for (int reply = 0; reply < 2; ++reply) {
    const size_t from = delivered - reader.Buffered();
    const size_t before = reader.LineBytes();
    auto head = net::http::ntlm::ReadReplyHead(reader);
    const size_t taken = reader.LineBytes() - before;
    const Plain plain = plainHead(all, from);
    const End end = endOf(head);
    if (end == End::Malformed ? taken > plain.bytes : end != plain.end || taken != plain.bytes) std::abort();
    out += describe(head);
    const std::optional<PlainReply> fields = end == End::Blank || end == End::Malformed ? plainFields(all, from, plain.bytes)
                                                                                         : std::nullopt;
    // A head the plain reader reads whole is never refused as malformed.
    if (end == End::Malformed && fields) std::abort();
    if (!head) return out;
    if (!fields || head->Proto != fields->proto || head->Status != fields->status || head->StatusCode != fields->code ||
        !(head->Header == fields->header)) {
      std::abort();
    }
    size_t held = 0;
    for (const auto& [name, values] : head->Header) {
      for (const auto& value : values) held += name.size() + value.size();
    }
    if (held > taken) std::abort();
    auto body = net::http::ntlm::SkipReplyBody(reader, *head);
    out += body ? "body read\n" : "body error " + body.error().Text() + "\n";
    const std::optional<size_t> bodyEnd = plainBodyEnd(all, from + plain.bytes, *fields);
    if (body.has_value() != bodyEnd.has_value()) std::abort();
    if (!body) return out;
    if (reply == 0 && delivered - reader.Buffered() != *bodyEnd) std::abort();
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_reply::Input in = fuzz_reply::Decode(data, size);
  const std::string read = readReplies(in.bytes, in.chunk);
  if (in.chunk != net::http::ntlm::ReplyReader::kReadChunk && readReplies(in.bytes, 4096) != read) std::abort();
  return 0;
}
