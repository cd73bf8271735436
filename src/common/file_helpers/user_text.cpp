// The text of a file the user names for a value: byte-order marks and UTF-16.
#include <string_view>

#include "common/file_helpers/file_helpers.hpp"
#include "common/text/strconv.hpp"

namespace file_helpers {

namespace {

constexpr std::string_view kUTF8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUTF16LEMark = "\xFF\xFE";
constexpr std::string_view kUTF16BEMark = "\xFE\xFF";

// The UTF-16 units of `bytes` (after the mark) in UTF-8.
errs::Result<std::string> fromUTF16(std::string_view bytes, bool bigEndian, const std::string& path) {
  if (bytes.size() % 2 != 0) return errs::Fail(errs::Make<InvalidUTF16Error>(path, "an odd number of bytes"));
  auto unit = [&](std::size_t at) -> char16_t {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  };
  auto unpaired = [&](std::size_t at) {
    // The offset counts the mark's two bytes, as a look at the file shows it.
    return errs::Fail(errs::Make<InvalidUTF16Error>(path, "an unpaired surrogate at byte " + std::to_string(at + 2)));
  };
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 2);
  for (std::size_t at = 0; at < bytes.size(); at += 2) {
    const char16_t high = unit(at);
    if (high < 0xD800 || high > 0xDFFF) {
      text::AppendRune(text, high);
      continue;
    }
    if (high > 0xDBFF || at + 2 >= bytes.size()) return unpaired(at);
    const char16_t low = unit(at + 2);
    if (low < 0xDC00 || low > 0xDFFF) return unpaired(at);
    text::AppendRune(text, 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{low} - 0xDC00));
    at += 2;
  }
  return text;
}

}  // namespace

errs::Result<std::string> ReadUserText(const std::string& path, std::size_t limit) {
  auto bytes = ReadUserFile(path, limit);
  if (!bytes) return bytes;
  const std::string_view content = *bytes;
  if (content.starts_with(kUTF8Mark)) return bytes->substr(kUTF8Mark.size());
  if (content.starts_with(kUTF16LEMark)) return fromUTF16(content.substr(2), false, path);
  if (content.starts_with(kUTF16BEMark)) return fromUTF16(content.substr(2), true, path);
  return bytes;
}

}  // namespace file_helpers
