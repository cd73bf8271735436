// Flag names, kinds and the one-line help form.
#include "cliapp/flag.hpp"

#include <string_view>

#include "common/text/strconv.hpp"
#include "common/text/strings.hpp"
#include "common/text/value.hpp"

namespace cliapp {
namespace {

constexpr std::string_view kDefaultPlaceholder = "value";

// The first backquoted word of the usage is the placeholder; the backquotes are dropped from the usage.
std::pair<std::string, std::string> unquoteUsage(const std::string& usage) {
  const auto open = usage.find('`');
  if (open == std::string::npos) return {"", usage};
  const auto close = usage.find('`', open + 1);
  if (close == std::string::npos) return {"", usage};
  std::string name = usage.substr(open + 1, close - open - 1);
  return {name, usage.substr(0, open) + name + usage.substr(close + 1)};
}

// Every name of the list with "-" (one letter) or "--" before it, each followed by the placeholder.
std::string prefixedNames(const std::string& fullName, std::string_view placeholder) {
  std::string out;
  size_t start = 0;
  while (true) {
    const auto comma = fullName.find(',', start);
    const auto name = text::Trim(std::string_view(fullName).substr(start, comma - start), " ");
    out += name.size() == 1 ? "-" : "--";
    out += name;
    if (!placeholder.empty()) {
      out += ' ';
      out += placeholder;
    }
    if (comma == std::string::npos) break;
    out += ", ";
    start = comma + 1;
  }
  return out;
}

std::string helpLine(const std::string& name, const std::string& usage, bool needsPlaceholder,
                     const std::string& defaultText) {
  auto [placeholder, text] = unquoteUsage(usage);
  if (needsPlaceholder && placeholder.empty()) placeholder = kDefaultPlaceholder;
  return prefixedNames(name, placeholder) + "\t" + std::string(text::Trim(text + defaultText));
}

}  // namespace

const std::string& FlagName(const Flag& flag) {
  return std::visit([](const auto& f) -> const std::string& { return f.Name; }, flag);
}

std::vector<std::string> FlagNames(const Flag& flag) {
  std::vector<std::string> names;
  std::string_view rest = FlagName(flag);
  while (true) {
    const auto comma = rest.find(',');
    names.emplace_back(text::Trim(rest.substr(0, comma), " "));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

const std::string& FlagUsage(const Flag& flag) {
  return std::visit([](const auto& f) -> const std::string& { return f.Usage; }, flag);
}

bool FlagHidden(const Flag& flag) {
  return std::visit([](const auto& f) { return f.Hidden; }, flag);
}

bool FlagTakesValue(const Flag& flag) { return !std::holds_alternative<BoolFlag>(flag); }

std::string FlagString(const Flag& flag) {
  struct Visitor {
    std::string operator()(const BoolFlag& f) const { return helpLine(f.Name, f.Usage, false, ""); }
    std::string operator()(const StringFlag& f) const {
      return helpLine(f.Name, f.Usage, true, f.Value.empty() ? "" : " (default: " + text::Quote(f.Value) + ")");
    }
    std::string operator()(const IntFlag& f) const {
      return helpLine(f.Name, f.Usage, true, " (default: " + std::to_string(f.Value) + ")");
    }
    std::string operator()(const Float64Flag& f) const {
      return helpLine(f.Name, f.Usage, true, " (default: " + text::Value(f.Value).String() + ")");
    }
    std::string operator()(const StringSliceFlag& f) const {
      std::vector<std::string> defaults;
      for (const auto& v : f.Value) {
        if (!v.empty()) defaults.push_back(text::Quote(v));
      }
      return helpLine(f.Name, f.Usage, true, defaults.empty() ? "" : " (default: " + text::Join(defaults, ", ") + ")");
    }
    std::string operator()(const IntSliceFlag& f) const {
      std::vector<std::string> defaults;
      for (auto v : f.Value) defaults.push_back(std::to_string(v));
      return helpLine(f.Name, f.Usage, true, defaults.empty() ? "" : " (default: " + text::Join(defaults, ", ") + ")");
    }
  };
  return std::visit(Visitor{}, flag);
}

const Flag& HelpFlag() {
  static const Flag flag = BoolFlag{.Name = "help, h", .Usage = "show help"};
  return flag;
}

const Flag& VersionFlag() {
  static const Flag flag = BoolFlag{.Name = "version, v", .Usage = "print the version"};
  return flag;
}

const Flag& BashCompletionFlag() {
  static const Flag flag = BoolFlag{.Name = "generate-bash-completion", .Hidden = true};
  return flag;
}

}  // namespace cliapp
