// Option definitions, the POSIX-style parser and the usage listing of the command-tree framework.
#include "cmdtree/flag.hpp"

#include <algorithm>
#include <stdexcept>

#include "cmdtree/values.hpp"
#include "common/text/strconv.hpp"

namespace cmdtree {
namespace {

std::string quoteByte(char c) {
  std::string out;
  text::AppendQuoteRune(out, static_cast<unsigned char>(c));
  return out;
}

bool defaultIsZeroValue(const Flag& f) {
  const std::string type = f.Value->Type();
  if (type == "bool") return f.DefValue == "false";
  if (type == "string") return f.DefValue.empty();
  if (type == "int") return f.DefValue == "0";
  if (type == "stringSlice") return f.DefValue == "[]";
  return f.DefValue == "false" || f.DefValue == "<nil>" || f.DefValue.empty() || f.DefValue == "0";
}

// The placeholder name (backquoted in the usage, else from the type) and the usage without backquotes.
std::pair<std::string, std::string> unquoteUsage(const Flag& f) {
  const std::string& usage = f.Usage;
  if (const auto open = usage.find('`'); open != std::string::npos) {
    if (const auto close = usage.find('`', open + 1); close != std::string::npos) {
      std::string name = usage.substr(open + 1, close - open - 1);
      return {name, usage.substr(0, open) + name + usage.substr(close + 1)};
    }
  }
  std::string name = f.Value->Type();
  if (name == "bool") name.clear();
  else if (name == "float64") name = "float";
  else if (name == "int64") name = "int";
  else if (name == "uint64") name = "uint";
  else if (name == "stringSlice") name = "strings";
  else if (name == "intSlice") name = "ints";
  return {name, usage};
}

}  // namespace

Value::~Value() = default;

const errs::Error& ErrHelp() {
  static const errs::Error err = errs::New("pflag: help requested");
  return err;
}

Flag& FlagSet::VarP(std::shared_ptr<cmdtree::Value> value, std::string name, std::string shorthand,
                    std::string usage) {
  if (Lookup(name) != nullptr) throw std::logic_error("flag redefined: " + name);
  if (shorthand.size() > 1) throw std::logic_error("\"" + shorthand + "\" shorthand is more than one ASCII character");
  if (!shorthand.empty() && ShorthandLookup(shorthand) != nullptr) {
    throw std::logic_error("unable to redefine \"" + shorthand + "\" shorthand in flag set");
  }
  auto flag = std::make_shared<Flag>();
  flag->Name = std::move(name);
  flag->Shorthand = std::move(shorthand);
  flag->Usage = std::move(usage);
  flag->DefValue = value->String();
  if (value->Type() == "bool") flag->NoOptDefVal = "true";
  flag->Value = std::move(value);
  formal_.push_back(flag);
  return *flag;
}

Flag& FlagSet::Var(std::shared_ptr<cmdtree::Value> value, std::string name, std::string usage) {
  return VarP(std::move(value), std::move(name), "", std::move(usage));
}

void FlagSet::BoolVarP(bool* target, std::string name, std::string shorthand, bool value, std::string usage) {
  *target = value;
  VarP(std::make_shared<BoolValue>(target), std::move(name), std::move(shorthand), std::move(usage));
}

void FlagSet::BoolVar(bool* target, std::string name, bool value, std::string usage) {
  BoolVarP(target, std::move(name), "", value, std::move(usage));
}

void FlagSet::StringVarP(std::string* target, std::string name, std::string shorthand, std::string value,
                         std::string usage) {
  *target = std::move(value);
  VarP(std::make_shared<StringValue>(target), std::move(name), std::move(shorthand), std::move(usage));
}

void FlagSet::StringVar(std::string* target, std::string name, std::string value, std::string usage) {
  StringVarP(target, std::move(name), "", std::move(value), std::move(usage));
}

void FlagSet::IntVarP(int* target, std::string name, std::string shorthand, int value, std::string usage) {
  *target = value;
  VarP(std::make_shared<IntValue>(target), std::move(name), std::move(shorthand), std::move(usage));
}

void FlagSet::IntVar(int* target, std::string name, int value, std::string usage) {
  IntVarP(target, std::move(name), "", value, std::move(usage));
}

void FlagSet::StringSliceVarP(std::vector<std::string>* target, std::string name, std::string shorthand,
                              std::vector<std::string> value, std::string usage) {
  *target = std::move(value);
  VarP(std::make_shared<StringSliceValue>(target), std::move(name), std::move(shorthand), std::move(usage));
}

void FlagSet::StringSliceVar(std::vector<std::string>* target, std::string name, std::vector<std::string> value,
                             std::string usage) {
  StringSliceVarP(target, std::move(name), "", std::move(value), std::move(usage));
}

void FlagSet::AddFlag(std::shared_ptr<Flag> flag) {
  if (Lookup(flag->Name) != nullptr) return;
  formal_.push_back(std::move(flag));
}

void FlagSet::AddFlagSet(const FlagSet& other) {
  for (const auto& f : other.formal_) AddFlag(f);
}

Flag* FlagSet::Lookup(std::string_view name) const {
  for (const auto& f : formal_) {
    if (f->Name == name) return f.get();
  }
  return nullptr;
}

Flag* FlagSet::ShorthandLookup(std::string_view shorthand) const {
  if (shorthand.empty()) return nullptr;
  for (const auto& f : formal_) {
    if (f->Shorthand == shorthand) return f.get();
  }
  return nullptr;
}

bool FlagSet::Changed(std::string_view name) const {
  const Flag* f = Lookup(name);
  return f != nullptr && f->Changed;
}

bool FlagSet::HasAvailableFlags() const {
  return std::any_of(formal_.begin(), formal_.end(), [](const auto& f) { return !f->Hidden; });
}

std::vector<std::shared_ptr<Flag>> FlagSet::sorted(const std::vector<std::shared_ptr<Flag>>& flags) const {
  auto out = flags;
  if (SortFlags) {
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->Name < b->Name; });
  }
  return out;
}

void FlagSet::VisitAll(const std::function<void(Flag&)>& fn) const {
  for (const auto& f : sorted(formal_)) fn(*f);
}

void FlagSet::Visit(const std::function<void(Flag&)>& fn) const {
  for (const auto& f : sorted(actual_)) fn(*f);
}

errs::Result<> FlagSet::Set(std::string_view name, const std::string& value) {
  Flag* flag = Lookup(name);
  if (flag == nullptr) return errs::Fail("no such flag -" + std::string(name));
  if (auto set = flag->Value->Set(value); !set) {
    const std::string flagName =
        flag->Shorthand.empty() ? "--" + flag->Name : "-" + flag->Shorthand + ", --" + flag->Name;
    return errs::Fail("invalid argument " + text::Quote(value) + " for " + text::Quote(flagName) +
                      " flag: " + set.error().Text());
  }
  if (!flag->Changed) {
    flag->Changed = true;
    for (const auto& f : formal_) {
      if (f.get() == flag) actual_.push_back(f);
    }
  }
  return {};
}

errs::Result<> FlagSet::Parse(const std::vector<std::string>& args) {
  args_.clear();
  std::vector<std::string> rest(args.rbegin(), args.rend());  // a stack: the next argument at the back
  while (!rest.empty()) {
    std::string s = std::move(rest.back());
    rest.pop_back();
    if (s.size() < 2 || s[0] != '-') {
      args_.push_back(std::move(s));
      continue;
    }
    if (s[1] == '-') {
      if (s.size() == 2) {
        args_.insert(args_.end(), rest.rbegin(), rest.rend());
        break;
      }
      if (auto r = parseLong(s, rest); !r) return r;
    } else if (auto r = parseShort(s, rest); !r) {
      return r;
    }
  }
  return {};
}

errs::Result<> FlagSet::parseLong(const std::string& s, std::vector<std::string>& rest) {
  std::string name = s.substr(2);
  if (name.empty() || name[0] == '-' || name[0] == '=') return errs::Fail("bad flag syntax: " + s);
  std::optional<std::string> value;
  if (const auto eq = name.find('='); eq != std::string::npos) {
    value = name.substr(eq + 1);
    name.resize(eq);
  }
  Flag* flag = Lookup(name);
  if (flag == nullptr) {
    if (name == "help") return errs::Fail(ErrHelp());
    return errs::Fail("unknown flag: --" + name);
  }
  if (!value) {
    if (!flag->NoOptDefVal.empty()) {
      value = flag->NoOptDefVal;
    } else if (!rest.empty()) {
      value = std::move(rest.back());
      rest.pop_back();
    } else {
      return errs::Fail("flag needs an argument: " + s);
    }
  }
  return Set(flag->Name, *value);
}

errs::Result<> FlagSet::parseShort(const std::string& s, std::vector<std::string>& rest) {
  std::string shorthands = s.substr(1);
  while (!shorthands.empty()) {
    const char c = shorthands[0];
    Flag* flag = ShorthandLookup(std::string(1, c));
    if (flag == nullptr) {
      if (c == 'h') return errs::Fail(ErrHelp());
      return errs::Fail("unknown shorthand flag: " + quoteByte(c) + " in -" + shorthands);
    }
    std::string value;
    std::string next = shorthands.substr(1);
    if (shorthands.size() > 2 && shorthands[1] == '=') {
      value = shorthands.substr(2);
      next.clear();
    } else if (!flag->NoOptDefVal.empty()) {
      value = flag->NoOptDefVal;
    } else if (shorthands.size() > 1) {
      value = shorthands.substr(1);
      next.clear();
    } else if (!rest.empty()) {
      value = std::move(rest.back());
      rest.pop_back();
    } else {
      return errs::Fail("flag needs an argument: " + quoteByte(c) + " in -" + shorthands);
    }
    if (auto r = Set(flag->Name, value); !r) return r;
    shorthands = std::move(next);
  }
  return {};
}

std::string FlagSet::FlagUsages() const {
  std::vector<std::pair<std::string, std::string>> lines;  // the names part and the usage part
  size_t maxLen = 0;
  VisitAll([&](Flag& f) {
    if (f.Hidden) return;
    std::string line = f.Shorthand.empty() ? "      --" + f.Name : "  -" + f.Shorthand + ", --" + f.Name;
    auto [varname, usage] = unquoteUsage(f);
    if (!varname.empty()) line += " " + varname;
    if (!f.NoOptDefVal.empty()) {
      const std::string type = f.Value->Type();
      if (type == "string") {
        line += "[=\"" + f.NoOptDefVal + "\"]";
      } else if (type != "bool" || f.NoOptDefVal != "true") {
        line += "[=" + f.NoOptDefVal + "]";
      }
    }
    maxLen = std::max(maxLen, line.size() + 1);
    if (!defaultIsZeroValue(f)) {
      usage += f.Value->Type() == "string" ? " (default " + text::Quote(f.DefValue) + ")"
                                           : " (default " + f.DefValue + ")";
    }
    lines.emplace_back(std::move(line), std::move(usage));
  });
  std::string out;
  for (auto& [names, usage] : lines) {
    // Continuation lines of a usage are indented to the usage column.
    std::string indented;
    for (char ch : usage) {
      indented += ch;
      if (ch == '\n') indented.append(maxLen + 2, ' ');
    }
    out += names + " " + std::string(maxLen - names.size(), ' ') + " " + indented + "\n";
  }
  return out;
}

errs::Result<bool> FlagSet::GetBool(std::string_view name) const {
  const Flag* f = Lookup(name);
  if (f == nullptr || f->Value->Type() != "bool") return errs::Fail("flag accessed but not defined: " + std::string(name));
  return f->Value->String() == "true";
}

errs::Result<std::string> FlagSet::GetString(std::string_view name) const {
  const Flag* f = Lookup(name);
  if (f == nullptr || f->Value->Type() != "string") {
    return errs::Fail("flag accessed but not defined: " + std::string(name));
  }
  return f->Value->String();
}

errs::Result<int> FlagSet::GetInt(std::string_view name) const {
  const Flag* f = Lookup(name);
  const auto* value = f != nullptr ? dynamic_cast<const IntValue*>(f->Value.get()) : nullptr;
  if (value == nullptr) return errs::Fail("flag accessed but not defined: " + std::string(name));
  return value->Get();
}

errs::Result<std::vector<std::string>> FlagSet::GetStringSlice(std::string_view name) const {
  const Flag* f = Lookup(name);
  const auto* value = f != nullptr ? dynamic_cast<const StringSliceValue*>(f->Value.get()) : nullptr;
  if (value == nullptr) return errs::Fail("flag accessed but not defined: " + std::string(name));
  return value->Get();
}

}  // namespace cmdtree
