// What the commands of the "resource" namespace share: the namespace, the base of the commands that work
// in resource groups, the shared flags, role codes, the service-instance chooser, requirement
// shorthands, resource-group resolution, the --parameters reader, the "service-endpoints" parameter and
// the account-and-user placeholders of progress lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/cfadmin/cfadmin.hpp"
#include "api/resource_groups.hpp"
#include "command_registry/command.hpp"
#include "command_registry/context.hpp"
#include "command_registry/flag.hpp"
#include "command_registry/namespace.hpp"
#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/resource/controller.hpp"
#include "models/resource_group.hpp"
#include "terminal/ui.hpp"

namespace commands::resource {

/// "resource": "Manage resource groups and resources".
command_registry::Namespace Namespace();

/// A command of the namespace that works in the account's resource groups: it keeps the UI (which must
/// outlive it), the configuration and the resource-group repository for its run.
class GroupCommand : public command_registry::Command {
 protected:
  GroupCommand(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
               std::shared_ptr<api::ResourceGroupRepository> groups)
      : ui_(&ui), config_(std::move(config)), groups_(std::move(groups)) {}

  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::ResourceGroupRepository> groups_;
};

// The shared flags; their usage texts are English in every locale.
/// "g": "Resource group name".
const command_registry::Flag& GroupFlag();
/// "enable-internal-service-endpoint", hidden.
const command_registry::Flag& InternalServiceEndpointFlag();
/// "enable-external-service-endpoint", hidden.
const command_registry::Flag& ExternalServiceEndpointFlag();

/// A role code: 1 Viewer, 2 Operator, 3 Editor, 4 Administrator.
struct Role {
  int Code = 0;
  /// The role's name; any other code is "unrecognized role: <code>".
  errs::Result<std::string> Name() const;
};

/// The numbered chooser among two or more instances; the prompt's error when no answer can be read.
errs::Result<models::resource::ServiceInstance> ChooseServiceInstance(
    const std::vector<models::resource::ServiceInstance>& instances, terminal::UI& ui);

/// The dedicated environment whose Cloud Foundry API endpoint is exactly the targeted one.
errs::Result<cfadmin::KerrowInstance> GetCurrentKerrowInstance(cfadmin::KerrowInstanceRepository& repo,
                                                               const core_config::ReadWriter& config);

/// A resource group targeted (and what that needs).
errs::Result<> CheckResourceGroupRequirement(const core_config::Repository& config);
/// A resource group and a Cloud Foundry space targeted.
errs::Result<> CheckSpaceAndResourceGroupRequirement(const core_config::Repository& config);
/// The resource-group query requirement, then a Cloud Foundry space targeted.
errs::Result<> CheckSpaceAndResourceGroupQueryRequirement(const core_config::Repository& config);

/// The one group of that exact name in the account: "No resource group found" or "Multiple resource
/// groups found" otherwise; listing errors unchanged.
errs::Result<models::ResourceGroup> GetSingleResourceGroupByName(const std::string& name,
                                                                 const std::string& accountID,
                                                                 api::ResourceGroupRepository& repo);

/// "resource group <name>" for -g (even empty) or the targeted group, else "all resource groups".
std::string GetResourceGroupDescription(const command_registry::Context& context,
                                        const core_config::Repository& config);

/// The ID of the -g group of the targeted account, else the targeted group's ID (maybe empty).
errs::Result<std::string> DetermineTargetedResourceGroupID(const command_registry::Context& context,
                                                           const core_config::Repository& config,
                                                           api::ResourceGroupRepository& repo);

/// A JSON object given inline or, after "@", in a file ("~" expanded). JSON null gives an empty map.
errs::Result<text::Map> ParseParametersFlag(const std::string& value);

/// For a new resource: sets "service-endpoints" from the two endpoint flags when either is on.
errs::Result<> ParseAndInitializeServiceEndpoints(const command_registry::Context& context, text::Map& parameters);

/// The "p, parameters" flag with the command's description (a translated text).
command_registry::Flag ParametersFlag(std::string description);
/// The "parameters" flag's object (ParseParametersFlag); empty when the flag is not set.
errs::Result<text::Map> ParametersOption(const command_registry::Context& context);
/// The parameters of a new resource: ParametersOption, then ParseAndInitializeServiceEndpoints.
errs::Result<text::Map> NewResourceParameters(const command_registry::Context& context);
/// For an update: the current value (null when the resource has none) and the two flags decide
/// "service-endpoints", which is set or removed.
errs::Result<> ParseAndUpdateServiceEndpoints(const command_registry::Context& context, text::Map& parameters,
                                              const text::Value* current);

/// "service-endpoints" is the text "internal" or "external-and-internal".
bool IsInternalServiceEndpointEnabled(const text::Map& parameters);
/// "service-endpoints" is the text "external" or "external-and-internal".
bool IsExternalServiceEndpointEnabled(const text::Map& parameters);

/// The output format of the command's --output option: "" when absent, "JSON", or the usage error.
errs::Result<std::string> OutputFormat(const command_registry::Context& context, terminal::UI& ui);

/// A two-column table with empty headers (its header line is blank), printed at once.
void PrintKeyValues(terminal::UI& ui, const std::vector<std::vector<std::string>>& rows);

/// The text in the entity colour, for the placeholders of messages.
std::string Entity(std::string_view text);

/// The placeholders AccountName (the targeted account's name) and UserEmail, in the entity colour.
text::Map AccountAndUser(const core_config::Repository& config);

/// The creation time of a record's metadata in the Unix date form, or "" when it has none.
std::string CreatedAtText(const std::optional<models::resource::MetadataType>& metadata);
/// The metadata's ID, or "" when it has none.
std::string MetadataID(const std::optional<models::resource::MetadataType>& metadata);

}  // namespace commands::resource
