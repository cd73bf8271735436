// UTF-8 runes, quoting, float text and integer spellings shared by the formatter, templates and readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace text {

inline constexpr char32_t kRuneError = 0xFFFD;
inline constexpr char32_t kMaxRune = 0x10FFFF;

struct DecodedRune {
  char32_t rune;
  size_t width;  // 0 only for empty input; an invalid byte decodes as kRuneError of width 1
};

/// The first rune of `s`: overlong forms, surrogates and truncated sequences decode as kRuneError of width 1.
DecodedRune DecodeRune(std::string_view s);
/// Appends `r` in UTF-8; invalid runes (surrogates, > kMaxRune) as U+FFFD.
void AppendRune(std::string& out, char32_t r);
/// Runes in `s`, each invalid byte counting as one.
size_t RuneCount(std::string_view s);
bool ValidRune(char32_t r);
/// Printable: letters, marks, numbers, punctuation, symbols and the ASCII space.
bool IsPrint(char32_t r);
/// A letter, a decimal digit or '_'.
bool IsAlphaNumeric(char32_t r);

/// `s` in double quotes, appended to `out`: \a \b \f \n \r \t \v, \\ and \" escaped, other
/// non-printable runes (all non-ASCII ones when `asciiOnly`) as \xXX, \uXXXX or \UXXXXXXXX, and
/// each invalid UTF-8 byte as \xXX.
void AppendQuote(std::string& out, std::string_view s, bool asciiOnly = false);
/// One rune in single quotes with the same escapes (\' instead of \"); an invalid rune as U+FFFD.
void AppendQuoteRune(std::string& out, char32_t r, bool asciiOnly = false);
std::string Quote(std::string_view s);
bool CanBackquote(std::string_view s);

/// The text of a "..." literal (with the escapes AppendQuote writes, plus octal \NNN) or of a raw
/// `...` literal (carriage returns dropped); nullopt on bad syntax.
std::optional<std::string> Unquote(std::string_view s);
/// The rune of a whole '.' literal (quotes included), with the same escapes.
std::optional<char32_t> UnquoteCharLiteral(std::string_view s);

/// The text of `v` in format b (mantissa p exponent), e/E (d.ddde±dd), f (ddd.ddd), g/G (e for
/// very large or small exponents, else f) or x/X (hexadecimal mantissa p exponent);
/// prec < 0 is the fewest digits that read back as `v`.
std::string FormatFloat(double v, char format, int prec);

struct ParsedUint {
  std::uint64_t value = 0;
  /// {} when read; invalid_argument for anything but the digits of the base; result_out_of_range past 64 bits
  std::errc ec = std::errc::invalid_argument;
};
/// An unsigned integer as C spells it: "0x" or "0X" then hexadecimal digits, another leading "0" then octal
/// digits, else decimal digits; nothing else (no sign, blank or empty text).
ParsedUint ParseCUint(std::string_view s);

}  // namespace text
