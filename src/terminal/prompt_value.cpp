// Destination handling of prompts: checks, current values, number parsing, trimming.
#include "terminal/prompt_value.hpp"

#include "common/text/strings.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include <utf8proc.h>

namespace terminal::detail {

namespace {

template <class T>
constexpr std::string_view goTypeName() {
  if constexpr (std::is_same_v<T, bool>) return "*bool";
  else if constexpr (std::is_same_v<T, int8_t>) return "*int8";
  else if constexpr (std::is_same_v<T, int16_t>) return "*int16";
  else if constexpr (std::is_same_v<T, int32_t>) return "*int32";
  else if constexpr (std::is_same_v<T, int64_t>) return "*int64";
  else if constexpr (std::is_same_v<T, uint8_t>) return "*uint8";
  else if constexpr (std::is_same_v<T, uint16_t>) return "*uint16";
  else if constexpr (std::is_same_v<T, uint32_t>) return "*uint32";
  else if constexpr (std::is_same_v<T, uint64_t>) return "*uint64";
  else if constexpr (std::is_same_v<T, float>) return "*float32";
  else if constexpr (std::is_same_v<T, double>) return "*float64";
  else if constexpr (std::is_same_v<T, std::string>) return "*string";
  else return "*interface {}";
}

// Kind names of the contents a holder may not have: "slice" for a list, "map", else "invalid".
std::string_view unsupportedKindName(const text::Value& v) {
  switch (v.kind()) {
    case text::Value::Kind::List: return "slice";
    case text::Value::Kind::Map: return "map";
    default: return "invalid";
  }
}

bool holdsConvertible(const text::Value& v) {
  using K = text::Value::Kind;
  K k = v.kind();
  return k == K::Bool || k == K::Int || k == K::Uint || k == K::Float || k == K::String;
}

bool startsWithDigit(std::string_view s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

std::optional<bool> parseYesNo(std::string_view s) {
  std::string lower = text::ToLowerASCII(s);
  if (lower == "y" || lower == "yes") return true;
  if (lower == "n" || lower == "no") return false;
  return std::nullopt;
}

// The shortest text that reads back as the same float32, printed as text::Value prints a float ("%v").
std::string floatText(float f) {
  char buf[64];
  auto printed = std::to_chars(buf, buf + sizeof buf, f);
  double widened = 0;
  std::from_chars(buf, printed.ptr, widened);
  return text::Value(widened).String();
}

template <class T>
errs::Result<> convertInto(std::string_view input, T& target) {
  if constexpr (std::is_same_v<T, bool>) {
    auto b = parseYesNo(input);
    if (!b) return errs::Fail(ErrInputNotBool());
    target = *b;
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    auto n = ParseInt64(input);
    if (!n) return errs::Fail(ErrInputNotNumber());
    target = static_cast<T>(*n);
  } else if constexpr (std::is_integral_v<T>) {
    auto n = ParseUint64(input);
    if (!n) return errs::Fail(ErrInputNotNumber());
    target = static_cast<T>(*n);
  } else if constexpr (std::is_floating_point_v<T>) {
    auto f = ParseFloat64(input);
    if (!f) return errs::Fail(ErrInputNotFloatNumber());
    target = static_cast<T>(*f);
  } else {
    target = std::string(input);
  }
  return {};
}

// A new value of the holder's kind is converted and, on success, replaces the content.
errs::Result<> convertIntoValue(std::string_view input, text::Value& holder) {
  auto replace = [&](auto fresh) -> errs::Result<> {
    auto converted = convertInto(input, fresh);
    if (!converted) return converted;
    holder = text::Value(fresh);
    return {};
  };
  switch (holder.kind()) {
    case text::Value::Kind::Bool: return replace(false);
    case text::Value::Kind::Int: return replace(int64_t{0});
    case text::Value::Kind::Uint: return replace(uint64_t{0});
    case text::Value::Kind::Float: return replace(0.0);
    default: return replace(std::string());
  }
}

bool isSpace(utf8proc_int32_t c) {
  return (c >= '\t' && c <= '\r') || c == ' ' || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string_view DestinationTypeName(const Destination& dest) {
  return std::visit([](auto* p) { return goTypeName<std::remove_pointer_t<decltype(p)>>(); }, dest);
}

std::string CheckDestination(const Destination& dest) {
  if (std::visit([](auto* p) { return p == nullptr; }, dest)) return "invalid destination: nil";
  if (auto* const* v = std::get_if<text::Value*>(&dest); v != nullptr && !holdsConvertible(**v)) {
    return "invalid destination: pointer to an interface of an unknown type " + std::string(unsupportedKindName(**v));
  }
  return "";
}

std::string CurrentText(const Destination& dest) {
  return std::visit(
      [](auto* p) -> std::string {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, text::Value>) return p->String();
        else if constexpr (std::is_same_v<T, std::string>) return *p;
        else if constexpr (std::is_same_v<T, float>) return floatText(*p);
        else return text::Value(*p).String();
      },
      dest);
}

std::optional<bool> CurrentBool(const Destination& dest) {
  if (auto* const* b = std::get_if<bool*>(&dest)) return **b;
  if (auto* const* v = std::get_if<text::Value*>(&dest); v != nullptr && (*v)->kind() == text::Value::Kind::Bool) {
    return (*v)->AsBool();
  }
  return std::nullopt;
}

errs::Result<> ResolveValue(std::string_view input, const Destination& dest) {
  return std::visit(
      [&](auto* p) -> errs::Result<> {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, text::Value>) return convertIntoValue(input, *p);
        else return convertInto(input, *p);
      },
      dest);
}

std::optional<int64_t> ParseInt64(std::string_view s) {
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    if (!startsWithDigit(s)) return std::nullopt;
  }
  std::string_view digits = (!s.empty() && s[0] == '-') ? s.substr(1) : s;
  if (!startsWithDigit(digits)) return std::nullopt;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<uint64_t> ParseUint64(std::string_view s) {
  if (!startsWithDigit(s)) return std::nullopt;
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Sign, decimal or hexadecimal mantissa (the latter needs a "p" exponent), "inf", "infinity", "nan";
// overflow is an error, underflow gives the nearest value.
std::optional<double> ParseFloat64(std::string_view s) {
  bool negative = false;
  std::string_view body = s;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  std::string lower = text::ToLowerASCII(body);
  if (lower == "inf" || lower == "infinity") {
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (lower == "nan" && body.size() == s.size()) return std::numeric_limits<double>::quiet_NaN();
  auto format = std::chars_format::general;
  bool startOk = !body.empty() && (startsWithDigit(body) || body[0] == '.');
  if (lower.starts_with("0x")) {
    body.remove_prefix(2);
    if (lower.find('p') == std::string::npos) return std::nullopt;
    format = std::chars_format::hex;
    startOk = !body.empty() && (std::isxdigit(static_cast<unsigned char>(body[0])) != 0 || body[0] == '.');
  }
  if (!startOk) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v, format);
  if (end != body.data() + body.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    double nearest = std::strtod(std::string(s).c_str(), nullptr);
    if (std::isinf(nearest)) return std::nullopt;
    return nearest;
  }
  if (ec != std::errc()) return std::nullopt;
  return negative ? -v : v;
}

std::string TrimSpace(std::string_view s) {
  size_t first = s.size();
  size_t last = 0;
  size_t at = 0;
  while (at < s.size()) {
    utf8proc_int32_t c = -1;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + at),
                              static_cast<utf8proc_ssize_t>(s.size() - at), &c);
    size_t len = n > 0 ? static_cast<size_t>(n) : 1;
    if (n <= 0 || !isSpace(c)) {
      if (first == s.size()) first = at;
      last = at + len;
    }
    at += len;
  }
  return first == s.size() ? std::string() : std::string(s.substr(first, last - first));
}

}  // namespace terminal::detail
