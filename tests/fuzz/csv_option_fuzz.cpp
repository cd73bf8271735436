// Fuzz harness: arbitrary bytes as the text of a list option (one line of comma-separated values). The reader
// agrees with a second, plain reader written here (split at every comma, pieces of a quoted field joined back
// while its quotes are open); the values print as a line that reads back as the same values (but one empty
// value, which prints as nothing); a second occurrence appends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmdtree/values.hpp"

namespace {

std::optional<std::vector<std::string>> plainRead(std::string_view line) {
  std::vector<std::string> fields;
  if (line.empty()) return fields;
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    pieces.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  auto quotes = [](std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += c == '"';
    return n;
  };
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::string field(pieces[i]);
    if (field.empty() || field.front() != '"') {
      if (quotes(field) != 0) return std::nullopt;
      fields.push_back(field);
      continue;
    }
    while (quotes(field) % 2 == 1 && i + 1 < pieces.size()) field += "," + std::string(pieces[++i]);
    if (field.size() < 2 || field.back() != '"' || quotes(field) % 2 == 1) return std::nullopt;
    std::string value;
    const std::string_view inner = std::string_view(field).substr(1, field.size() - 2);
    for (std::size_t k = 0; k < inner.size(); ++k) {
      if (inner[k] == '"') {
        if (k + 1 >= inner.size() || inner[k + 1] != '"') return std::nullopt;
        ++k;
      }
      value += inner[k];
    }
    fields.push_back(value);
  }
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> values{"default"};
  cmdtree::StringSliceValue option(&values);
  const bool read = option.Set(line).has_value();
  auto plain = plainRead(line);
  if (read != plain.has_value()) std::abort();
  if (!read) {
    if (values != std::vector<std::string>{"default"}) std::abort();
    return 0;
  }
  if (values != *plain) std::abort();

  const std::string printed = option.String();
  if (printed.size() < 2 || printed.front() != '[' || printed.back() != ']') std::abort();
  std::vector<std::string> again;
  cmdtree::StringSliceValue reread(&again);
  if (!reread.Set(printed.substr(1, printed.size() - 2))) std::abort();
  if (values != std::vector<std::string>{""} && again != values) std::abort();

  const std::vector<std::string> once = values;
  if (!option.Set(line)) std::abort();
  if (values.size() != 2 * once.size() || !std::equal(once.begin(), once.end(), values.begin()) ||
      !std::equal(once.begin(), once.end(), values.begin() + static_cast<std::ptrdiff_t>(once.size()))) {
    std::abort();
  }
  return 0;
}
