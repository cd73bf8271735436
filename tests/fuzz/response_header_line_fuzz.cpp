// Fuzz harness: arbitrary bytes as a reply's head, split into lines by the transport's line splitter (fed in
// pieces of a size the input picks) and each line read as the transport reads the lines libcurl hands it.
// The splitter gives the lines a plain split at "\n" gives, in order, stops at the first line past the bound
// and holds no more than the bound and one piece; a line reads as a plain reader of the same rules reads it,
// a folded line is read as the continuation of a field, never as a field; and no line past the bound is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_reply_bytes.hpp"
#include "net/http/header_line.hpp"

namespace {

using net::http::HeadLine;
using net::http::kMaxHeaderLineBytes;

bool blank(char c) { return c == ' ' || c == '\t'; }
bool lineEnd(char c) { return c == '\r' || c == '\n'; }

// The same rules, read character by character.
HeadLine plainRead(std::string_view line) {
  HeadLine read;
  if (line.size() >= 5 && line.compare(0, 5, "HTTP/") == 0) {
    size_t end = line.size();
    while (end > 0 && lineEnd(line[end - 1])) --end;
    read.kind = HeadLine::Kind::Status;
    size_t i = 0;
    while (i < end && line[i] != ' ') read.Proto += line[i++];
    if (i < end) ++i;
    while (i < end && line[i] == ' ') ++i;
    read.Status = std::string(line.substr(i, end - i));
    long long code = 0;
    size_t digits = 0;
    for (size_t j = i; j < end && line[j] >= '0' && line[j] <= '9'; ++j, ++digits) {
      if (code <= 1'000'000'000'000LL) code = code * 10 + (line[j] - '0');
    }
    read.StatusCode = digits > 0 && code <= 2147483647LL ? static_cast<int>(code) : 0;
    return read;
  }
  if (line == "\n" || line == "\r\n") {
    read.kind = HeadLine::Kind::End;
    return read;
  }
  auto cut = [](std::string_view part) {
    size_t a = 0, b = part.size();
    while (a < b && blank(part[a])) ++a;
    while (b > a && (blank(part[b - 1]) || lineEnd(part[b - 1]))) --b;
    return std::string(part.substr(a, b - a));
  };
  if (blank(line[0])) {  // folded: it continues the field before it, whatever it holds
    read.kind = HeadLine::Kind::Continuation;
    read.Value = cut(line);
    return read;
  }
  size_t colon = 0;
  while (colon < line.size() && line[colon] != ':') ++colon;
  if (colon == line.size()) return read;
  read.kind = HeadLine::Kind::Field;
  read.Name = cut(line.substr(0, colon));
  read.Value = cut(line.substr(colon + 1));
  return read;
}

bool same(const HeadLine& a, const HeadLine& b) {
  return a.kind == b.kind && a.Proto == b.Proto && a.Status == b.Status && a.StatusCode == b.StatusCode && a.Name == b.Name &&
         a.Value == b.Value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_reply::Input in = fuzz_reply::Decode(data, size);
  const std::string_view all = in.bytes;

  // The plain split: whole lines with their "\n"; a line past the bound ends the list.
  std::vector<std::string_view> lines;
  bool tooLong = false;
  for (size_t at = 0; at < all.size();) {
    const size_t nl = all.find('\n', at);
    const size_t length = nl == std::string_view::npos ? all.size() - at : nl + 1 - at;
    if (length > kMaxHeaderLineBytes || (nl == std::string_view::npos && length == kMaxHeaderLineBytes)) {
      tooLong = true;
      break;
    }
    if (nl == std::string_view::npos) break;
    lines.push_back(all.substr(at, length));
    at = nl + 1;
  }

  net::http::LineSplitter splitter;
  size_t taken = 0, fed = 0;
  bool refused = false;
  while (!refused) {
    auto next = splitter.NextLine();
    if (!next) {
      if (next.error().Text() != net::http::HeaderLineTooLong().Text()) std::abort();
      refused = true;
      break;
    }
    if (*next) {
      if (taken >= lines.size()) std::abort();
      std::string_view want = lines[taken].substr(0, lines[taken].size() - 1);
      if (!want.empty() && want.back() == '\r') want.remove_suffix(1);
      if (**next != want) std::abort();
      ++taken;
      continue;
    }
    if (splitter.Buffered() >= kMaxHeaderLineBytes) std::abort();
    if (fed == all.size()) break;
    const size_t n = std::min(in.chunk, all.size() - fed);
    splitter.Append(all.substr(fed, n));
    fed += n;
  }
  if (refused != tooLong || taken != lines.size()) std::abort();

  for (std::string_view line : lines) {
    auto read = net::http::ReadHeadLine(line);
    if (!read || !same(*read, plainRead(line))) std::abort();
  }
  // A line past the bound is refused, whatever it holds.
  std::string longer(kMaxHeaderLineBytes + 1, 'a');
  longer.replace(0, std::min(all.size(), longer.size()), all.substr(0, std::min(all.size(), longer.size())));
  auto refusedLine = net::http::ReadHeadLine(longer);
  if (refusedLine || refusedLine.error().Text() != net::http::HeaderLineTooLong().Text()) std::abort();
  return 0;
}
