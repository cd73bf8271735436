// The firewall rules file: each rule as a nine-line block between separator lines, written for the
// user's editor and read back into rules, and the private file it lives in while the editor runs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/process/end_signals.hpp"
#include "common/process/process.hpp"
#include "infra/datatypes/records/network.hpp"

namespace dravine::firewall {

/// The line between blocks: 41 "=" and a line feed.
inline constexpr std::string_view kRuleSeparator = "=========================================\n";

/// The nine "key: value" lines of a rule, absent fields written with their defaults.
std::string GetFormattedVlanRule(const datatypes::Network_Vlan_Firewall_Rule& rule);
std::string GetFormattedComponentRule(const datatypes::Network_Component_Firewall_Rule& rule);

/// The whole file: a separator before each block and one after the last; no rules give one block
/// of defaults.
std::string FormatVlanRulefile(const std::vector<datatypes::Network_Vlan_Firewall_Rule>& rules);
std::string FormatComponentRulefile(const std::vector<datatypes::Network_Component_Firewall_Rule>& rules);

/// The rules of the file's non-blank blocks, `orderValue` 1, 2, … in block order; keys not in the
/// file leave their fields absent. An integer value that does not read fails the whole parse.
errs::Result<std::vector<datatypes::Network_Vlan_Firewall_Rule>> ParseVlanRulefile(std::string_view text);
errs::Result<std::vector<datatypes::Network_Component_Firewall_Rule>> ParseComponentRulefile(std::string_view text);

/// A new file of the user's own (mode 0600, a unique name in the temporary folder), removed when the
/// object goes, and by an end signal until then (process::RemovedOnEnd).
class RulesFile {
 public:
  static errs::Result<std::unique_ptr<RulesFile>> Create(std::string_view content);
  ~RulesFile();
  RulesFile(const RulesFile&) = delete;
  RulesFile& operator=(const RulesFile&) = delete;

  const std::string& Path() const { return path_; }
  /// The whole file as it is now, as the text the editor saved (file_helpers::ReadUserText: behind a byte-order
  /// mark too); its error when it cannot be read.
  errs::Result<std::string> Read() const;

 private:
  RulesFile() = default;
  std::string path_;
  process::RemovedOnEnd removal_;
};

/// The editor program on the path: `visual` (VISUAL) when set and not empty, else `editor` (EDITOR),
/// else "nano"; the value is split at blanks into the program and its first arguments.
process::Program EditorProgram(const std::string& path, const char* visual, const char* editor);

/// Runs the editor on the file and waits for it; its failure is the error.
errs::Result<> openEditor(const std::string& path, process::Launcher& launcher);

/// Writes the rules to a new rules file and runs the editor on it (its failure is not reported); an
/// error only when the file cannot be made.
errs::Result<std::unique_ptr<RulesFile>> OpenEditorForVlanRules(
    const std::vector<datatypes::Network_Vlan_Firewall_Rule>& rules, process::Launcher& launcher);
errs::Result<std::unique_ptr<RulesFile>> OpenEditorForComponentRules(
    const std::vector<datatypes::Network_Component_Firewall_Rule>& rules, process::Launcher& launcher);

}  // namespace dravine::firewall
