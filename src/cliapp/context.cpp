// Context look-ups: options by any of their names, through the enclosing contexts.
#include "cliapp/context.hpp"

#include "cliapp/app.hpp"

namespace cliapp {

Context::Context(cliapp::App& app, FlagSet set, Context* parent)
    : app_(&app), set_(std::move(set)), parent_(parent), shellComplete_(parent != nullptr && parent->shellComplete_) {}

const ParsedFlag* Context::lookup(std::string_view name) const {
  for (const Context* c = this; c != nullptr; c = c->parent_) {
    if (const auto* f = c->set_.Lookup(name)) return f;
  }
  return nullptr;
}

bool Context::IsSet(std::string_view name) const {
  const auto* f = set_.Lookup(name);
  return f != nullptr && f->Set;
}

std::vector<std::string> Context::FlagNames() const {
  std::vector<std::string> names;
  for (const auto& flag : command_.Flags) {
    auto first = cliapp::FlagNames(flag).front();
    if (first == "help") continue;
    names.push_back(std::move(first));
  }
  return names;
}

std::string Context::String(std::string_view name) const {
  const auto* f = lookup(name);
  return f != nullptr ? f->Text : std::string();
}

bool Context::Bool(std::string_view name) const {
  const auto* f = lookup(name);
  return f != nullptr && ParseBool(f->Text).value_or(false);
}

int64_t Context::Int(std::string_view name) const {
  const auto* f = lookup(name);
  return f != nullptr ? ParseInt(f->Text).value_or(0) : 0;
}

double Context::Float64(std::string_view name) const {
  const auto* f = lookup(name);
  return f != nullptr ? ParseFloat(f->Text).value_or(0) : 0;
}

std::vector<std::string> Context::StringSlice(std::string_view name) const {
  const auto* f = lookup(name);
  if (f == nullptr || !std::holds_alternative<StringSliceFlag>(f->Definition)) return {};
  return f->Strings;
}

std::vector<int64_t> Context::IntSlice(std::string_view name) const {
  const auto* f = lookup(name);
  if (f == nullptr || !std::holds_alternative<IntSliceFlag>(f->Definition)) return {};
  return f->Ints;
}

}  // namespace cliapp
