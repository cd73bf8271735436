// Registry commands, their flags and the metadata-only command.
#include "command_registry/command.hpp"

#include <fmt/format.h>

namespace command_registry {

// Holds the out-of-line parts of registry commands and their flags. The flag builders all go
// through one base builder and then add a default where the kind has one, while a flag's
// comma-separated name text is split only when its names are asked for. The metadata-only command
// answers Run with an error.
Context::~Context() = default;
Command::~Command() = default;

std::vector<std::string> Flag::Names() const {
  std::vector<std::string> names;
  size_t start = 0;
  // "force, f" has size 8: the first pass takes "force" and sets start to 6, the second takes "f"
  // and sets it to 9, which ends the loop. An empty Name gives one empty part, which is dropped.
  while (start <= Name.size()) {
    size_t comma = Name.find(',', start);
    if (comma == std::string::npos) comma = Name.size();
    std::string_view part(Name.data() + start, comma - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) names.emplace_back(part);
    start = comma + 1;
  }
  return names;
}

Flag FlagOf(FlagKind kind, std::string name, std::string usage) {
  Flag flag;
  flag.Kind = kind;
  flag.Name = std::move(name);
  flag.Usage = std::move(usage);
  return flag;
}

Flag BoolFlag(std::string name, std::string usage) { return FlagOf(FlagKind::Bool, std::move(name), std::move(usage)); }

Flag StringFlag(std::string name, std::string usage, std::string value) {
  Flag flag = FlagOf(FlagKind::String, std::move(name), std::move(usage));
  flag.Value = std::move(value);
  return flag;
}

Flag IntFlag(std::string name, std::string usage, int64_t value) {
  Flag flag = FlagOf(FlagKind::Int, std::move(name), std::move(usage));
  flag.IntValue = value;
  return flag;
}

Flag StringSliceFlag(std::string name, std::string usage) {
  return FlagOf(FlagKind::StringSlice, std::move(name), std::move(usage));
}

// Works on its own copy, so it can wrap a builder call directly.
Flag Hidden(Flag flag) {
  flag.Hidden = true;
  return flag;
}

std::vector<std::string> CommandMetadata::NameAndAliases() const {
  std::vector<std::string> words{Name};
  words.insert(words.end(), Aliases.begin(), Aliases.end());
  return words;
}

errs::Result<> NonRunnableCommand::Run(Context& context) {
  // The name comes from the running context, not from the stored metadata.
  return errs::Fail(fmt::format("Command '{}' is not runnable.", context.CommandFullName()));
}

}  // namespace command_registry
