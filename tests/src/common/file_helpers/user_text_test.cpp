// Tests of ReadUserText: the text of a file the user names for a value, whatever mark and UTF a
// Windows editor or shell wrote it in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/file_helpers/file_helpers.hpp"
#include "common/text/strconv.hpp"
#include "support/scoped_env.hpp"

namespace user_text_test {

using test_support::ScopedTempDir;

std::string utf8(std::u32string_view text) {
  std::string out;
  for (char32_t r : text) text::AppendRune(out, r);
  return out;
}

// UTF-16 units as bytes in the given order.
std::string units(std::u16string_view text, bool bigEndian) {
  std::string out;
  for (char16_t u : text) {
    const char hi = static_cast<char>(u >> 8);
    const char lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

std::string utf16(std::u32string_view text, bool bigEndian) {
  std::u16string out;
  for (char32_t r : text) {
    if (r < 0x10000) {
      out += static_cast<char16_t>(r);
    } else {
      out += static_cast<char16_t>(0xD800 + ((r - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((r - 0x10000) & 0x3FF));
    }
  }
  return units(out, bigEndian);
}

// UTF-32 units as bytes in the given order.
std::string utf32(std::u32string_view text, bool bigEndian) {
  std::string out;
  for (char32_t r : text) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(r >> (8 * (bigEndian ? 3 - i : i)));
  }
  return out;
}

std::string write(const ScopedTempDir& tmp, const std::string& name, const std::string& bytes) {
  std::ofstream(tmp.Sub(name), std::ios::binary) << bytes;
  return tmp.Sub(name);
}

// A JSON key file and a plain value, as each form writes them (with the CRLF and the final line break
// PowerShell adds), read back as the same UTF-8 text, line breaks kept.
TEST(ReadUserText, ReadsEveryMarkAndUTFAsUTF8Text) {
  ScopedTempDir tmp;
  const std::u32string contents[] = {
      U"{\"name\":\"k\",\"apikey\":\"key-\u00fc\u20ac\U0001D11E\"}\r\n",
      U"key-\u00fc\u20ac\U0001D11E\r\n",
      U"",
  };
  const struct {
    const char* name;
    std::string (*encode)(std::u32string_view);
  } forms[] = {
      {"no mark", [](std::u32string_view t) { return utf8(t); }},
      {"UTF-8 mark", [](std::u32string_view t) { return "\xEF\xBB\xBF" + utf8(t); }},
      {"UTF-16 LE mark", [](std::u32string_view t) { return "\xFF\xFE" + utf16(t, false); }},
      {"UTF-16 BE mark", [](std::u32string_view t) { return "\xFE\xFF" + utf16(t, true); }},
      {"UTF-32 LE mark", [](std::u32string_view t) { return utf32(U"\uFEFF", false) + utf32(t, false); }},
      {"UTF-32 BE mark", [](std::u32string_view t) { return utf32(U"\uFEFF", true) + utf32(t, true); }},
  };
  for (const auto& form : forms) {
    for (const auto& content : contents) {
      SCOPED_TRACE(std::string(form.name) + ": " + utf8(content));
      auto read = file_helpers::ReadUserText(write(tmp, "value", form.encode(content)));
      ASSERT_TRUE(read) << read.error().Text();
      EXPECT_EQ(*read, utf8(content));
    }
  }
}

// UTF-16 or UTF-32 that cannot be text fails with the file's name and the fault; anything without a mark, also
// UTF-16 without one or bytes that are no UTF-8, comes as it is; the reader's own refusals stay.
TEST(ReadUserText, RefusesInvalidUTFTextAndLeavesOtherBytesAlone) {
  ScopedTempDir tmp;
  const struct {
    const char* name;
    std::string bytes;
    std::string fault;  // empty: read unchanged
  } cases[] = {
      {"odd length", "\xFF\xFE" + utf16(U"key\n", false) + "k", "UTF-16 text: an odd number of bytes"},
      {"odd length BE", std::string("\xFE\xFF\x00", 3), "UTF-16 text: an odd number of bytes"},
      {"high surrogate at the end", "\xFF\xFE" + units(u"ke\xD834", false), "UTF-16 text: an unpaired surrogate at byte 6"},
      {"high surrogate before text", "\xFE\xFF" + units(u"\xD834k", true), "UTF-16 text: an unpaired surrogate at byte 2"},
      {"low surrogate alone", "\xFF\xFE" + units(u"k\xDD1E", false), "UTF-16 text: an unpaired surrogate at byte 4"},
      {"UTF-32 cut short", utf32(U"\uFEFFkey", false) + "k", "UTF-32 text: a length that is no multiple of four"},
      {"UTF-32 mark only cut short", std::string("\x00\x00\xFE\xFF\x00", 5),
       "UTF-32 text: a length that is no multiple of four"},
      {"UTF-32 past the last code point", utf32(U"\uFEFFk", true) + std::string("\x00\x11\x00\x00", 4),
       "UTF-32 text: no code point at byte 8"},
      {"UTF-32 surrogate", utf32(U"\uFEFF", false) + std::string("\x00\xD8\x00\x00", 4),
       "UTF-32 text: no code point at byte 4"},
      {"UTF-16 without a mark", utf16(U"key", false), ""},
      {"invalid UTF-8", "ke\xC3y\xFF", ""},
      {"a mark's first byte only", "\xEF\xBBkey", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write(tmp, "value", c.bytes);
    auto read = file_helpers::ReadUserText(path);
    if (c.fault.empty()) {
      ASSERT_TRUE(read) << read.error().Text();
      EXPECT_EQ(*read, c.bytes);
      continue;
    }
    ASSERT_FALSE(read);
    ASSERT_NE(read.error().As<file_helpers::InvalidUTFError>(), nullptr);
    EXPECT_EQ(read.error().Text(), path + " is not valid " + c.fault + ".");
  }
  std::filesystem::create_directory(tmp.Sub("folder"));
  auto folder = file_helpers::ReadUserText(tmp.Sub("folder"));
  ASSERT_FALSE(folder);
  EXPECT_NE(folder.error().As<file_helpers::RefusedFileError>(), nullptr);
  write(tmp, "big", "\xFF\xFE" + utf16(U"key-key-key", false));
  auto big = file_helpers::ReadUserText(tmp.Sub("big"), 8);
  ASSERT_FALSE(big);
  EXPECT_NE(big.error().As<file_helpers::RefusedFileError>(), nullptr);
}

}  // namespace user_text_test
