// Colour policy, the colour switch and the escape sequences of the colour functions.
#include "terminal/color.hpp"

#include <atomic>
#include <mutex>

#include "terminal/console.hpp"
#include "terminal/stream.hpp"
#include "veltric/env.hpp"

namespace terminal {

namespace {

struct ColorState {
  // Guards setting only; noColor is atomic, so the colour functions read it without taking the
  // lock.
  std::mutex lock;
  std::string setting;
  std::atomic<bool> noColor{false};
};

// Made on first use, which is when the package "starts": the switch follows the policy with an empty setting.
ColorState& state() {
  // The object is never deleted, so code that runs during process exit can still use it.
  static ColorState* s = [] {
    auto* made = new ColorState();
    // The empty setting is passed directly because ColorEnabledSetting() would call state() again
    // while this static is still being initialised.
    made->noColor = !detail::ColorPolicy(veltric::EnvColor.Get(), "", StdoutIsConsole());
    return made;
  }();
  return *s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

namespace detail {
// For ESC "[33;1m" at 0, i moves past the two-byte opening, "33", ";1" and "m", giving 7. At most
// two numbers of one or two digits fit, so a third number gives 0.
size_t EscapeLength(std::string_view s, size_t at) {
  size_t i = at;
  if (i + 1 >= s.size() || s[i] != '\x1b' || s[i + 1] != '[') return 0;
  i += 2;
  auto digits = [&](size_t from) {
    size_t n = 0;
    while (n < 2 && from + n < s.size() && isDigit(s[from + n])) ++n;
    return n;
  };
  if (size_t n = digits(i); n > 0) {
    i += n;
    if (i < s.size() && s[i] == ';') {
      // The ";" is taken only with a digit after it, so ESC "[1;m" stops at the ";" and gives 0.
      if (size_t m = digits(i + 1); m > 0) i += 1 + m;
    }
  }
  if (i < s.size() && (s[i] == 'm' || s[i] == 'K')) return i + 1 - at;
  return 0;
}

// The order of the tests decides conflicts: setting "false" with environment "true" passes the
// second test and gives true. Values other than "true" and "false", such as "1", count as unset.
bool ColorPolicy(std::string_view envValue, std::string_view setting, bool stdoutIsConsole) {
  if (envValue == "false") return false;
  if (setting == "false" && envValue != "true") return false;
  if (setting == "true" || envValue == "true") return true;
  return stdoutIsConsole;
}
}  // namespace detail

std::string ColorEnabledSetting() {
  auto& s = state();
  std::lock_guard guard(s.lock);
  return s.setting;
}

void SetColorEnabledSetting(std::string setting) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  s.setting = std::move(setting);
}

bool ColorsEnabled() { return detail::ColorPolicy(veltric::EnvColor.Get(), ColorEnabledSetting(), StdoutIsConsole()); }

void InitColorSupport() { SetNoColor(!ColorsEnabled()); }

bool NoColor() { return state().noColor.load(); }
void SetNoColor(bool noColor) { state().noColor.store(noColor); }

std::string Colorize(std::string_view message, const Color& color) {
  if (NoColor()) return std::string(message);
  std::string out = "\x1b[";
  // {33, 1} becomes ESC "[33;1m".
  for (size_t i = 0; i < color.size(); ++i) {
    if (i > 0) out += ';';
    out += std::to_string(color[i]);
  }
  out += 'm';
  out += Printable(message);  // the text's own sequences cannot act inside the colour
  out += "\x1b[0m";
  return out;
}

std::string Decolorize(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  // An ESC that starts no matching sequence is copied like other bytes. The output is not scanned
  // again.
  for (size_t i = 0; i < message.size();) {
    if (size_t n = detail::EscapeLength(message, i); n > 0) {
      i += n;
    } else {
      out += message[i++];
    }
  }
  return out;
}

// These colours use one or two codes, which keeps their sequences within the form EscapeLength
// recognises and Decolorize can remove.
std::string HeaderColor(std::string_view message) { return Colorize(message, {1}); }
std::string CommandColor(std::string_view message) { return Colorize(message, {33, 1}); }
std::string FailureColor(std::string_view message) { return Colorize(message, {31, 1}); }
std::string SuccessColor(std::string_view message) { return Colorize(message, {32, 1}); }
std::string EntityNameColor(std::string_view message) { return Colorize(message, {36, 1}); }
std::string PromptColor(std::string_view message) { return Colorize(message, {36, 1}); }
std::string TableContentHeaderColor(std::string_view message) { return Colorize(message, {36, 1}); }
std::string WarningColor(std::string_view message) { return Colorize(message, {35, 1}); }

}  // namespace terminal
