// Option parsing of the application framework and the value readings.
#include "cliapp/flag_set.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/text/strconv.hpp"

namespace cliapp {
namespace {

char lower(char c) { return static_cast<char>(c | 0x20); }

// Underscores only between digits, or between a base prefix and a digit.
bool underscoreOK(std::string_view s) {
  char saw = '^';
  size_t i = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  bool hex = false;
  if (s.size() >= 2 && s[0] == '0' && (lower(s[1]) == 'b' || lower(s[1]) == 'o' || lower(s[1]) == 'x')) {
    i = 2;
    saw = '0';
    hex = lower(s[1]) == 'x';
  }
  for (; i < s.size(); ++i) {
    if ((s[i] >= '0' && s[i] <= '9') || (hex && lower(s[i]) >= 'a' && lower(s[i]) <= 'f')) {
      saw = '0';
      continue;
    }
    if (s[i] == '_') {
      if (saw != '0') return false;
      saw = '_';
      continue;
    }
    if (saw == '_') return false;
    saw = '!';
  }
  return saw != '_';
}

std::string listText(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i > 0 ? " " : "") + items[i];
  return out + "]";
}

std::string listText(const std::vector<int64_t>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i > 0 ? " " : "") + std::to_string(items[i]);
  return out + "]";
}

std::string floatText(double v) { return text::FormatFloat(v, 'g', -1); }

ParsedFlag makeParsed(const Flag& flag) {
  ParsedFlag p{.Definition = flag, .Names = FlagNames(flag)};
  struct Visitor {
    ParsedFlag& p;
    void operator()(const BoolFlag&) const { p.Text = "false"; }
    void operator()(const StringFlag& f) const { p.Text = f.Value; }
    void operator()(const IntFlag& f) const { p.Text = std::to_string(f.Value); }
    void operator()(const Float64Flag& f) const { p.Text = floatText(f.Value); }
    void operator()(const StringSliceFlag& f) const {
      p.Strings = f.Value;
      p.Text = listText(p.Strings);
    }
    void operator()(const IntSliceFlag& f) const {
      p.Ints = f.Value;
      p.Text = listText(p.Ints);
    }
  };
  std::visit(Visitor{p}, flag);
  return p;
}

// Stores a value; false when the text does not read as the flag's kind.
bool setValue(ParsedFlag& p, const std::string& value) {
  struct Visitor {
    ParsedFlag& p;
    const std::string& value;
    bool operator()(const BoolFlag&) const {
      auto b = ParseBool(value);
      if (!b) return false;
      p.Text = *b ? "true" : "false";
      return true;
    }
    bool operator()(const StringFlag&) const {
      p.Text = value;
      return true;
    }
    bool operator()(const IntFlag&) const {
      auto i = ParseInt(value);
      if (!i) return false;
      p.Text = std::to_string(*i);
      return true;
    }
    bool operator()(const Float64Flag&) const {
      auto f = ParseFloat(value);
      if (!f) return false;
      p.Text = floatText(*f);
      return true;
    }
    bool operator()(const StringSliceFlag&) const {
      if (!p.Set) p.Strings.clear();
      p.Strings.push_back(value);
      p.Text = listText(p.Strings);
      return true;
    }
    bool operator()(const IntSliceFlag&) const {
      auto i = ParseInt(value);
      if (!i) return false;
      if (!p.Set) p.Ints.clear();
      p.Ints.push_back(*i);
      p.Text = listText(p.Ints);
      return true;
    }
  };
  return std::visit(Visitor{p, value}, p.Definition);
}

}  // namespace

FlagSet::FlagSet(const std::vector<Flag>& flags) {
  for (const auto& f : flags) flags_.push_back(makeParsed(f));
}

ParsedFlag* FlagSet::find(std::string_view name) {
  for (auto& f : flags_) {
    for (const auto& n : f.Names) {
      if (n == name) return &f;
    }
  }
  return nullptr;
}

const ParsedFlag* FlagSet::Lookup(std::string_view name) const { return const_cast<FlagSet*>(this)->find(name); }

size_t FlagSet::NumSet() const {
  size_t n = 0;
  for (const auto& f : flags_) n += f.Set ? 1 : 0;
  return n;
}

errs::Result<> FlagSet::Parse(std::span<const std::string> args, bool interspersed) {
  args_.clear();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (s.size() < 2 || s[0] != '-') {
      if (!interspersed) {
        args_.insert(args_.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
        break;
      }
      args_.push_back(s);
      continue;
    }
    const size_t dashes = s[1] == '-' ? 2 : 1;
    if (dashes == 2 && s.size() == 2) {
      args_.insert(args_.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    std::string name = s.substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=') return errs::Fail("bad flag syntax: " + s);
    std::optional<std::string> value;
    if (const auto eq = name.find('=', 1); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    ParsedFlag* flag = find(name);
    if (flag == nullptr) return errs::Fail("flag provided but not defined: -" + name);
    if (!FlagTakesValue(flag->Definition)) {
      if (value && !setValue(*flag, *value)) {
        return errs::Fail("invalid boolean value " + text::Quote(*value) + " for -" + name + ": parse error");
      }
      if (!value) setValue(*flag, "true");
    } else {
      if (!value && i + 1 < args.size()) value = args[++i];
      if (!value) return errs::Fail("flag needs an argument: -" + name);
      if (!setValue(*flag, *value)) {
        return errs::Fail("invalid value " + text::Quote(*value) + " for flag -" + name + ": parse error");
      }
    }
    flag->Set = true;
    bool seen = false;
    for (const auto& n : flag->SetNames) seen = seen || n == name;
    if (!seen) flag->SetNames.push_back(name);
  }
  return normalize();
}

// One option given under two of its names is refused.
errs::Result<> FlagSet::normalize() const {
  for (const auto& f : flags_) {
    if (f.Names.size() < 2 || f.SetNames.size() < 2) continue;
    const std::string* first = nullptr;
    for (const auto& n : f.Names) {
      bool visited = false;
      for (const auto& s : f.SetNames) visited = visited || s == n;
      if (!visited) continue;
      if (first != nullptr) return errs::Fail("Cannot use two forms of the same flag: " + n + " " + *first);
      first = &n;
    }
  }
  return {};
}

std::optional<bool> ParseBool(std::string_view s) {
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") return true;
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False") return false;
  return std::nullopt;
}

std::optional<int64_t> ParseInt(std::string_view s) {
  if (s.empty()) return std::nullopt;
  const std::string_view whole = s;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  unsigned base = 10;
  bool prefixed = false;
  if (s[0] == '0') {
    prefixed = true;
    if (s.size() >= 3 && lower(s[1]) == 'b') {
      base = 2;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && lower(s[1]) == 'o') {
      base = 8;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && lower(s[1]) == 'x') {
      base = 16;
      s.remove_prefix(2);
    } else {
      base = 8;
      s.remove_prefix(1);
    }
  }
  uint64_t n = 0;
  bool underscores = false;
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  for (char c : s) {
    unsigned d = 0;
    if (c == '_') {
      underscores = true;
      continue;
    }
    if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (lower(c) >= 'a' && lower(c) <= 'z') {
      d = static_cast<unsigned>(lower(c) - 'a' + 10);
    } else {
      return std::nullopt;
    }
    if (d >= base) return std::nullopt;
    if (n > (kMax - d) / base) return std::nullopt;
    n = n * base + d;
  }
  if (underscores && !underscoreOK(whole)) return std::nullopt;
  if (!prefixed && s.empty()) return std::nullopt;
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (!negative && n > kLimit) return std::nullopt;
  if (negative && n > kLimit + 1) return std::nullopt;
  if (negative) return n == kLimit + 1 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(n);
  return static_cast<int64_t>(n);
}

std::optional<double> ParseFloat(std::string_view s) {
  if (s.empty() || s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r')) return std::nullopt;
  const std::string copy(s);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  if (errno == ERANGE && std::isinf(v)) return std::nullopt;
  return v;
}

}  // namespace cliapp
