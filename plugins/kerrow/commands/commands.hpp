// The kerrow commands' classes and the helpers they share; the list of commands is in specs.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/common/command.hpp"
#include "plugins/kerrow/api/api.hpp"
#include "plugins/kerrow/api/cf/cf.hpp"
#include "plugins/kerrow/commands/specs.hpp"
#include "plugins/kerrow/models/models.hpp"

namespace kerrow::commands {

/// What every command holds: the UI and the plug-in context, filled by Setup; the metadata comes from
/// its record, the one the list makes it with. Repositories are made by each command's Setup.
class kerrowCommand : public plugincommon::Command {
 public:
  explicit kerrowCommand(const plugincommon::CommandSpec& spec) : spec_(&spec) {}
  plugincommon::CommandMetadata GetMetadata() const override;
  void Setup(std::shared_ptr<terminal::UI> ui, std::shared_ptr<plugin::PluginContext> context) override;

 protected:
  std::shared_ptr<terminal::UI> ui;
  std::shared_ptr<plugin::PluginContext> pluginContext;

 private:
  const plugincommon::CommandSpec* spec_;  // static, in the list
};

/// A command over the admin API repository (made in Setup).
class adminCommand : public kerrowCommand {
 public:
  using kerrowCommand::kerrowCommand;
  void Setup(std::shared_ptr<terminal::UI> ui, std::shared_ptr<plugin::PluginContext> context) override;

 protected:
  std::shared_ptr<api::CFAdminRepository> cfAdminRepo;
};

#define TC_KERROW_COMMAND(Type, Base)                   \
  class Type : public Base {                            \
   public:                                              \
    using Base::Base;                                   \
    errs::Result<> Run(cliapp::Context& ctx) override;  \
  };

TC_KERROW_COMMAND(Create, adminCommand)
TC_KERROW_COMMAND(CreateLocations, adminCommand)
TC_KERROW_COMMAND(CreateStatus, adminCommand)
TC_KERROW_COMMAND(GetEnvironments, adminCommand)
TC_KERROW_COMMAND(GetEnvironment, adminCommand)
TC_KERROW_COMMAND(ServiceAliasCreate, adminCommand)
TC_KERROW_COMMAND(ScaleUp, adminCommand)
TC_KERROW_COMMAND(ScaleDown, adminCommand)

class ScaleStatus : public adminCommand {
 public:
  using adminCommand::adminCommand;
  errs::Result<> Run(cliapp::Context& ctx) override;
  /// One look at the latest scale operation: ended (succeeded) or not; "failed" is an error.
  errs::Result<bool> PollStatus(const std::string& envID);
  /// Tests hand in their repository and UI.
  void Use(std::shared_ptr<terminal::UI> u, std::shared_ptr<api::CFAdminRepository> repository) {
    ui = std::move(u);
    cfAdminRepo = std::move(repository);
  }
};

class ServiceCreate : public adminCommand {
 public:
  using adminCommand::adminCommand;
  void Setup(std::shared_ptr<terminal::UI> ui, std::shared_ptr<plugin::PluginContext> context) override;
  errs::Result<> Run(cliapp::Context& ctx) override;

 private:
  std::shared_ptr<cf::SpaceRepository> spaceRepository;
  std::shared_ptr<api::ResourceCatalogRepository> resourceCatalogRepository;
  std::shared_ptr<api::ResourceControllerRepository> resourceControllerRepository;
  std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepository;
};

#undef TC_KERROW_COMMAND

/// Fresh instances of the list's commands, in its order (the order of registration).
std::vector<std::unique_ptr<plugincommon::Command>> getCommands();

// Helpers shared by the commands.

/// The short status text of an environment's last operation ("Ready", "Provision failed", ...).
std::string statusLabel(const models::LastOperation& operation);
/// "25.0% (2.0/8.0GB)" for megabytes used and total; "N/A (0.0/0.0GB)" for a zero total.
std::string memoryUsageText(double usedMB, double totalMB);
/// The plain mean of the percentages with one decimal and "%"; "N/A" for none.
std::string averageText(const std::vector<double>& percents);
/// Whether the output option asks for JSON (lowered, "json").
bool isJSONOutput(std::string_view output);
/// A signed decimal whole number ("+" or "-", then digits only); nullopt otherwise or out of range.
std::optional<int64_t> parseCellCount(std::string_view text);
/// The language of a locale ("ja_JP" gives "ja") when it is de, en, es, fr, it, ja, ko, pt or zh; else "en".
std::string getLanguage(std::string_view locale);
/// A whole number by number-literal rules: sign, then decimal, "0x" hex, "0b" binary, "0o" or a
/// leading "0" octal; nullopt for anything else or out of range.
std::optional<int64_t> parseNumberLiteral(std::string_view text);
/// The text without its first (UTF-8) character.
std::string trimLeftChar(std::string_view text);
/// The private VLAN whose router (first character dropped) matches the first public VLAN's, with that
/// public VLAN; the last such private one wins; empty when there is none.
std::pair<std::string, std::string> vlanPair(const std::vector<models::VLAN>& vlans);
/// "2020-03-01T12:00:00-00:00\n": the time in the machine's zone, with the fixed "-00:00".
std::string statusTimeText(int64_t timestamp);
/// The looks of create-status --poll after the first wait: one row (or JSON document) per matching
/// environment, again after 120 seconds while one is "in progress". List failures are printed.
void PollStatus(terminal::UI& ui, terminal::Table& table, api::CFAdminRepository& repository,
                const std::string& nameOrID, bool json);

}  // namespace kerrow::commands
