// The text of a file the user names for a value: byte-order marks, UTF-16 and UTF-32.
#include <string_view>
#include <utility>

#include "common/file_helpers/file_helpers.hpp"
#include "common/text/strconv.hpp"

namespace file_helpers {

namespace {

constexpr std::string_view kUTF8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUTF16LEMark = "\xFF\xFE";
constexpr std::string_view kUTF16BEMark = "\xFE\xFF";
// A UTF-16 LE mark followed by U+0000, which no text begins with, is the UTF-32 LE mark.
constexpr std::string_view kUTF32LEMark{"\xFF\xFE\x00\x00", 4};
constexpr std::string_view kUTF32BEMark{"\x00\x00\xFE\xFF", 4};

// The UTF-16 units of `bytes` (after the mark) in UTF-8.
errs::Result<std::string> fromUTF16(std::string_view bytes, bool bigEndian, const std::string& path) {
  if (bytes.size() % 2 != 0) return errs::Fail(errs::Make<InvalidUTFError>(path, "UTF-16", "an odd number of bytes"));
  auto unit = [&](std::size_t at) -> char16_t {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  };
  auto unpaired = [&](std::size_t at) {
    // The offset counts the mark's two bytes, as a look at the file shows it.
    return errs::Fail(errs::Make<InvalidUTFError>(path, "UTF-16", "an unpaired surrogate at byte " + std::to_string(at + 2)));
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

// The UTF-32 units of `bytes` (after the mark) in UTF-8.
errs::Result<std::string> fromUTF32(std::string_view bytes, bool bigEndian, const std::string& path) {
  if (bytes.size() % 4 != 0) {
    return errs::Fail(errs::Make<InvalidUTFError>(path, "UTF-32", "a length that is no multiple of four"));
  }
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size(); at += 4) {
    char32_t unit = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : 3 - i)]);
      unit = (unit << 8) | byte;
    }
    if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) {
      // The offset counts the mark's four bytes.
      return errs::Fail(errs::Make<InvalidUTFError>(path, "UTF-32", "no code point at byte " + std::to_string(at + 4)));
    }
    text::AppendRune(text, unit);
  }
  return text;
}

}  // namespace

errs::Result<> ToUserText(std::string& bytes, const std::string& path) {
  const std::string_view content = bytes;
  errs::Result<std::string> text;
  if (content.starts_with(kUTF8Mark)) {
    bytes.erase(0, kUTF8Mark.size());
    return {};
  }
  if (content.starts_with(kUTF32LEMark)) {
    text = fromUTF32(content.substr(4), false, path);
  } else if (content.starts_with(kUTF32BEMark)) {
    text = fromUTF32(content.substr(4), true, path);
  } else if (content.starts_with(kUTF16LEMark)) {
    text = fromUTF16(content.substr(2), false, path);
  } else if (content.starts_with(kUTF16BEMark)) {
    text = fromUTF16(content.substr(2), true, path);
  } else {
    return {};
  }
  if (!text) return errs::Fail(text.error());
  bytes = std::move(*text);
  return {};
}

errs::Result<std::string> ReadUserText(const std::string& path, std::size_t limit) {
  auto bytes = ReadUserFile(path, limit);
  if (!bytes) return bytes;
  if (auto text = ToUserText(*bytes, path); !text) return errs::Fail(text.error());
  return bytes;
}

}  // namespace file_helpers
