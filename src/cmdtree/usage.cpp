// The usage and help texts of a tree command.
#include <algorithm>

#include "cmdtree/command.hpp"

#include "common/text/strings.hpp"

namespace cmdtree {
namespace {

// Builds the usage text by appending sections to one string; each optional section brings its own
// leading line breaks, so leaving one out leaves no gap. The help text puts the description in
// front of it. In the command list each child takes its column width from its parent, so the
// descriptions line up.
constexpr size_t kMinNamePadding = 11;

std::string rightPad(const std::string& s, size_t width) {
  // A name at or over the width comes back whole; the test also keeps the unsigned subtraction
  // from wrapping.
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

}  // namespace

size_t Command::namePadding() const {
  if (parent_ == nullptr) return kMinNamePadding;
  // With a parent length of 6 the width is 11, with 15 it is 15.
  return std::max(kMinNamePadding, parent_->commandsMaxNameLen_);
}

std::string Command::UsageString() {
  std::string out = "Usage:";
  if (Runnable()) out += "\n  " + UseLine();
  if (HasAvailableSubCommands()) out += "\n  " + CommandPath() + " [command]";
  if (!Aliases.empty()) out += "\n\nAliases:\n  " + NameAndAliases();
  if (!Example.empty()) out += "\n\nExamples:\n" + Example;
  if (HasAvailableSubCommands()) {
    out += "\n\nAvailable Commands:";
    for (Command* c : Commands()) {
      if (c->IsAvailableCommand() || c->Name() == "help") out += "\n  " + rightPad(c->Name(), c->namePadding()) + " " + c->Short;
    }
  }
  if (const FlagSet local = LocalFlags(); local.HasAvailableFlags()) {
    // Trailing white space goes because the next section supplies the blank line itself.
    out += "\n\nFlags:\n" + std::string(text::TrimRight(local.FlagUsages()));
  }
  if (const FlagSet inherited = InheritedFlags(); inherited.HasAvailableFlags()) {
    out += "\n\nGlobal Flags:\n" + std::string(text::TrimRight(inherited.FlagUsages()));
  }
  if (HasAvailableSubCommands()) {
    out += "\n\nUse \"" + CommandPath() + " [command] --help\" for more information about a command.";
  }
  return out + "\n";
}

std::string Command::HelpString() {
  std::string out;
  const std::string& text = Long.empty() ? Short : Long;
  if (!text.empty()) out += std::string(text::TrimRight(text)) + "\n\n";
  if (Runnable() || HasSubCommands()) out += UsageString();
  return out;
}

}  // namespace cmdtree
