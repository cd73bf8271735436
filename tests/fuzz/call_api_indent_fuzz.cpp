// Fuzz harness: arbitrary bytes as the reply `dv call-api` prints. Text that is not JSON is refused; JSON is
// indented into text that reads back as the same value, whose bytes outside strings are the reply's but for
// white space, and whose strings keep every byte, escapes included; it ends in the reply's own trailing white
// space, and each line holds no more tabs than the nesting depth.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/jsonrec/codec.hpp"
#include "plugins/dravine/commands/callapi/callapi.hpp"

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text without the white space between tokens; strings as they are.
std::string tokens(std::string_view json) {
  std::string out;
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (json[i] == '"') {
      std::size_t j = i + 1;
      while (j < json.size() && json[j] != '"') j += json[j] == '\\' ? 2 : 1;
      out.append(json.substr(i, j + 1 - i));
      i = j;
    } else if (!blank(json[i])) {
      out += json[i];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  auto value = jsonrec::Parse(reply);
  auto indented = dravine::callapi::IndentJSON(reply);
  if (indented.has_value() != value.has_value()) std::abort();
  if (!indented) return 0;
  auto again = jsonrec::Parse(*indented);
  if (!again || *again != *value) std::abort();
  if (tokens(*indented) != tokens(reply)) std::abort();
  std::size_t trailing = 0;
  while (trailing < size && blank(reply[size - 1 - trailing])) ++trailing;
  if (!indented->ends_with(reply.substr(size - trailing))) std::abort();
  if (!indented->empty() && blank(indented->front())) std::abort();
  // A line starts with at most one tab per bracket open before it.
  const std::string_view body = std::string_view(*indented).substr(0, indented->size() - trailing);
  std::size_t depth = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '"') {
      std::size_t j = i + 1;
      while (j < body.size() && body[j] != '"') j += body[j] == '\\' ? 2 : 1;
      i = j;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      --depth;
    } else if (c == '\n') {
      std::size_t tabs = 0;
      while (i + 1 + tabs < body.size() && body[i + 1 + tabs] == '\t') ++tabs;
      if (tabs > depth) std::abort();
    }
  }
  return 0;
}
