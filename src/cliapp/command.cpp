// Command names and visible options.
#include "cliapp/command.hpp"

namespace cliapp {

std::string Command::FullName() const {
  if (CommandNamePath.empty()) return Name;
  std::string out;
  for (const auto& word : CommandNamePath) out += (out.empty() ? "" : " ") + word;
  return out;
}

std::vector<Command> Command::AllSubcommands() const {
  return LoadSubcommands ? LoadSubcommands() : Subcommands;
}

std::vector<std::string> Command::Names() const {
  std::vector<std::string> names{Name};
  if (!ShortName.empty()) names.push_back(ShortName);
  names.insert(names.end(), Aliases.begin(), Aliases.end());
  return names;
}

bool Command::HasName(std::string_view name) const {
  for (const auto& n : Names()) {
    if (n == name) return true;
  }
  return false;
}

std::vector<Flag> Command::VisibleFlags() const {
  std::vector<Flag> visible;
  for (const auto& f : Flags) {
    if (!FlagHidden(f)) visible.push_back(f);
  }
  return visible;
}

}  // namespace cliapp
