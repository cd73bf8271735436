// Go's utf8 and strconv pieces shared by the formatter and templates: runes, quoting, float text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

inline constexpr char32_t kRuneError = 0xFFFD;
inline constexpr char32_t kMaxRune = 0x10FFFF;

struct DecodedRune {
  char32_t rune;
  size_t width;  // 0 only for empty input; an invalid byte decodes as kRuneError of width 1
};

/// The first rune of `s`, as Go's utf8.DecodeRuneInString.
DecodedRune DecodeRune(std::string_view s);
/// Appends `r` in UTF-8; invalid runes (surrogates, > kMaxRune) as U+FFFD.
void AppendRune(std::string& out, char32_t r);
/// Runes in `s`, each invalid byte counting as one.
size_t RuneCount(std::string_view s);
bool ValidRune(char32_t r);
/// Go's strconv.IsPrint: letters, marks, numbers, punctuation, symbols and the ASCII space.
bool IsPrint(char32_t r);
/// A letter, a decimal digit or '_'.
bool IsAlphaNumeric(char32_t r);

/// Go's strconv.Quote (QuoteToASCII when `asciiOnly`), appended to `out`.
void AppendQuote(std::string& out, std::string_view s, bool asciiOnly = false);
/// Go's strconv.QuoteRune (QuoteRuneToASCII when `asciiOnly`).
void AppendQuoteRune(std::string& out, char32_t r, bool asciiOnly = false);
std::string Quote(std::string_view s);
bool CanBackquote(std::string_view s);

/// Go's strconv.Unquote for "..." and `...` literals; nullopt on bad syntax.
std::optional<std::string> Unquote(std::string_view s);
/// Go's strconv.UnquoteChar over a whole '.' literal (quotes included).
std::optional<char32_t> UnquoteCharLiteral(std::string_view s);

/// Go's strconv.FormatFloat(v, format, prec, 64) for the formats b e E f g G x X; prec < 0 is shortest.
std::string FormatFloat(double v, char format, int prec);

}  // namespace text
