// Options and argument checks shared by the commands of the command tree: --force, --guid, --output,
// and the positional-argument counts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cmdtree/command.hpp"
#include "cmdtree/flag.hpp"
#include "common/errs/errs.hpp"

namespace cmd::cli {

/// An output format; "JSON" is the only one.
using OutputFormat = std::string;
const std::vector<OutputFormat>& SupportedOutputFormats();

/// Upper-cases the text and returns the supported format it names, else the error "Unsupported output
/// format ...".
errs::Result<OutputFormat> ParseOutputFormat(const std::string& text);

/// The value behind --output: Set parses the text (keeping the old value on an error); its type name
/// is "OutputFormat".
class outputFormatValue final : public cmdtree::Value {
 public:
  explicit outputFormatValue(OutputFormat* target) : target_(target) {}
  std::string String() const override { return *target_; }
  errs::Result<> Set(const std::string& text) override;
  std::string Type() const override { return "OutputFormat"; }
  /// Adds --output over this value to the command, without emptying the target.
  void AddFlag(cmdtree::Command& command);

 private:
  OutputFormat* target_;
};

/// Positional-argument checks: none at all, or exactly n; else an InvalidUsageError.
errs::Result<> NoArgs(cmdtree::Command& command, const std::vector<std::string>& args);
cmdtree::Command::RunFunc ExactArgs(size_t n);

/// The boolean option "force" ("-f"), default false.
void AddForceFlag(cmdtree::Command& command, bool* target, const std::string& usage);
void AddForceDeleteFlag(cmdtree::Command& command, bool* target);
/// The boolean option "guid", default false.
void AddShowGUIDFlag(cmdtree::Command& command, bool* target);
/// The value of --guid; nullopt without the option or when its text is no boolean word.
std::optional<bool> GetShowGUID(cmdtree::Command& command);
/// Empties the target and adds --output over it.
void AddOutputFormatFlag(cmdtree::Command& command, OutputFormat* target);
/// The format of --output; nullopt without the option or when its value does not parse (also empty).
std::optional<OutputFormat> GetOutputFormat(cmdtree::Command& command);
/// --guid together with a non-empty --output is a usage error.
errs::Result<> CheckFlags(cmdtree::Command& command);

/// An old path of a tree command: a hidden copy of ReplacedBy under another name.
struct DeprecatedCommand {
  std::string Use;
  std::vector<std::string> Aliases;
  std::string Short;
  std::string Long;
  std::shared_ptr<cmdtree::Command> ReplacedBy;

  /// A copy of ReplacedBy (same action, options and children) with Use, Short and Long replaced where
  /// they are not empty, hidden. Aliases is not applied: the copy keeps the replacement's aliases.
  std::shared_ptr<cmdtree::Command> Command() const;
};

}  // namespace cmd::cli
