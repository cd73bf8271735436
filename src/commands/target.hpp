// The target record shared by `target` and `login`: its repositories, metadata and options, the parsed
// options, the choice prompt and the operations that drop target values.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/accounts.hpp"
#include "api/authentication.hpp"
#include "api/cf/cloudcontroller/cloudcontroller.hpp"
#include "api/cfadmin/cfadmin.hpp"
#include "api/cli_info.hpp"
#include "api/regions.hpp"
#include "api/resource_catalog.hpp"
#include "api/resource_groups.hpp"
#include "command_registry/command.hpp"
#include "command_registry/context.hpp"
#include "commands/account_region.hpp"
#include "common/errs/errs.hpp"
#include "configuration/confighelpers/refreshers.hpp"
#include "configuration/core_config/cf_config.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands {

/// The Cloud Foundry options, shared with `login`. An absent option is nullopt; a given one holds its
/// value, which may be empty.
struct targetCFParams {
  std::optional<std::string> APIEndpoint;
  std::optional<std::string> Org;
  std::optional<std::string> Space;
  bool Interactive = false;
};

/// The parsed options of `target`; a present, empty value means "none".
struct targetParams {
  std::optional<std::string> accountID;
  std::optional<std::string> resourceGroup;
  std::optional<std::string> region;
  targetCFParams cf;
};

/// The record the target steps run on. Every field but the last two is set when the record is built and
/// never changes; `targetedAccount` and `targetedRegion` start empty and are filled by the account and
/// region steps of one run, so that later steps reuse them. `ui` is not owned and must outlive the record.
struct Target {
  terminal::UI* ui = nullptr;
  std::shared_ptr<core_config::ReadWriter> config;
  std::shared_ptr<api::AccountRepository> accountRepo;
  std::shared_ptr<api::UAARepository> uaaRepo;
  std::shared_ptr<api::IAMRepositoryFactory> iamRepoFactory;
  std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepository;
  std::shared_ptr<api::ResourceCatalogRepository> rcRegionRepo;
  std::shared_ptr<cfadmin::KerrowInstanceRepository> kerrowInstanceRepo;
  std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo;
  std::shared_ptr<cloudcontroller::OrgRepository> orgRepository;
  std::shared_ptr<cloudcontroller::QuotaRepository> quotaRepository;
  std::shared_ptr<cloudcontroller::SpaceRepository> spaceRepository;
  std::shared_ptr<confighelpers::APIConfigRefresher> apiConfigRefresher;
  std::shared_ptr<confighelpers::CFConfigRefresher> cfConfigRefresher;
  std::shared_ptr<api::CLIInfoRepository> cliInfoRepo;

  std::shared_ptr<account> targetedAccount;
  std::shared_ptr<Region> targetedRegion;

  /// "target" with its nine options, texts translated.
  command_registry::CommandMetadata GetMetadata() const;
};

/// An option counts as given when it stands on the command line, whatever its value. A given -r or -g
/// wins over its unset switch.
targetParams parseTargetParams(const command_registry::Context& context);
targetCFParams parseTargetCFParams(const command_registry::Context& context);

/// Prints an empty line, then asks for one of the choices (an empty answer is refused when `required`).
/// The index of the first choice equal to the answer; -1 when nothing was chosen.
errs::Result<int> promptForChoices(terminal::UI& ui, const std::string& message,
                                   const std::vector<std::string>& choices, bool required);

/// Every Cloud Foundry value: endpoints, UAA tokens, organisation, space and the Kerrow target.
void clearCF(core_config::Repository& config);
void clearOrgAndSpace(core_config::CFConfig& cf);
void clearSpace(core_config::CFConfig& cf);
void clearAccount(core_config::ReadWriter& config);
void clearResourceGroup(core_config::ReadWriter& config);
void clearRegionInConfig(core_config::Repository& config);

}  // namespace commands
