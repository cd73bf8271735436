// Fuzz harness: arbitrary bytes as an NTLM proxy's replies, read as the handshake reads them (a head, its body,
// the next head) in reads of a size the input picks. The reader never holds a whole bound of a line it has
// not ended; each head ends where a plain reader of the whole text, splitting at line ends, says it ends
// (the blank line, a line past the bound, a head past its bound, the end of input), unless a line of it is
// malformed first; a head read holds no more than its lines; and the read size changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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
    if (!head) return out;
    size_t held = 0;
    for (const auto& [name, values] : head->Header) {
      for (const auto& value : values) held += name.size() + value.size();
    }
    if (held > taken) std::abort();
    auto body = net::http::ntlm::SkipReplyBody(reader, *head);
    out += body ? "body read\n" : "body error " + body.error().Text() + "\n";
    if (!body) return out;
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
