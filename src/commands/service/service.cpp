// The deprecated service commands.
#include "commands/service/service.hpp"

namespace service {
namespace {

using commands::msgid;
using commands::WrapperFlag;
using commands::WrapperMember;
using command_registry::FlagKind;

constexpr WrapperFlag kParameters{
    FlagKind::String, "c",
    msgid("Valid JSON object containing service-specific configuration parameters, provided either in-line or in a "
          "file. For a list of supported configuration parameters, see documentation for the particular service "
          "offering.")};
constexpr WrapperFlag kTags{FlagKind::String, "t", msgid("User provided tags")};
constexpr WrapperFlag kForce{FlagKind::Bool, "f", msgid("Force deletion without confirmation")};
constexpr WrapperFlag kCredentials{FlagKind::String, "p", msgid("Credentials")};
constexpr WrapperFlag kSyslog{FlagKind::String, "l", msgid("Syslog Drain Url")};

constexpr WrapperFlag kBindFlags[] = {kParameters};
constexpr WrapperFlag kCreateFlags[] = {kParameters, kTags};
constexpr WrapperFlag kForceFlags[] = {kForce};
constexpr WrapperFlag kKeyShowFlags[] = {
    {FlagKind::Bool, "guid",
     msgid("Retrieve and display the given service-key's guid.  All other output for the service is suppressed.")}};
constexpr WrapperFlag kShowFlags[] = {
    {FlagKind::Bool, "guid",
     msgid("Retrieve and display the given service's guid.  All other output for the service is suppressed.")}};
constexpr WrapperFlag kUpdateFlags[] = {
    {FlagKind::String, "p", msgid("Change service plan for a service instance")}, kParameters, kTags};
constexpr WrapperFlag kUserProvidedFlags[] = {kCredentials, kSyslog};

constexpr commands::Requirements kSpace{.SpaceTargeted = true};

constexpr WrapperMember kMembers[] = {
    {"bind", "bind-service", 2, 2, kSpace, msgid("Bind a service instance to an app"),
     msgid("${COMMAND_NAME} service bind APP_NAME SERVICE_INSTANCE [-c PARAMETERS_AS_JSON]"), false, kBindFlags},
    {"create", "create-service", 3, 3, kSpace, msgid("Create a service instance"),
     msgid("${COMMAND_NAME} service create SERVICE PLAN SERVICE_INSTANCE [-c PARAMETERS_AS_JSON] [-t TAGS]"), false,
     kCreateFlags},
    {"delete", "delete-service", 1, 1, kSpace, msgid("Delete a service instance"),
     msgid("${COMMAND_NAME} service delete SERVICE_INSTANCE [-f]"), false, kForceFlags},
    {"key-create", "create-service-key", 2, 2, kSpace, msgid("Create key for a service instance"),
     msgid("${COMMAND_NAME} service key-create SERVICE_INSTANCE SERVICE_KEY [-c PARAMETERS_AS_JSON]"), false,
     kBindFlags},
    {"key-delete", "delete-service-key", 2, 2, kSpace, msgid("Delete a service key"),
     msgid("${COMMAND_NAME} service key-delete SERVICE_INSTANCE SERVICE_KEY [-f]"), false, kForceFlags},
    {"key-show", "service-key", 2, 2, kSpace, msgid("Show service key info"),
     msgid("${COMMAND_NAME} service key-show SERVICE_INSTANCE SERVICE_KEY [--guid]"), false, kKeyShowFlags},
    {"keys", "service-keys", 1, 1, kSpace, msgid("List keys for a service instance"),
     msgid("${COMMAND_NAME} service keys SERVICE_INSTANCE"), false, {}},
    {"list", "services", 0, 0, kSpace, msgid("List all service instances in the current space"), "", false, {}},
    {"offerings", "marketplace", 0, 0, kSpace, msgid("List available service offerings in the marketplace"), "",
     false, {}},
    {"rename", "rename-service", 2, 2, kSpace, msgid("Rename a service instance"),
     msgid("${COMMAND_NAME} service rename SERVICE_INSTANCE NEW_SERVICE_INSTANCE"), false, {}},
    {"show", "service", 1, 1, kSpace, msgid("Show service instance info"),
     msgid("${COMMAND_NAME} service show SERVICE_INSTANCE [--guid]"), false, kShowFlags},
    {"unbind", "unbind-service", 2, 2, kSpace, msgid("Unbind a service instance from an app"),
     msgid("${COMMAND_NAME} service unbind APP_NAME SERVICE_INSTANCE"), false, {}},
    {"update", "update-service", 1, 1, kSpace, msgid("Update a service instance"),
     msgid("${COMMAND_NAME} service update SERVICE_INSTANCE [-p NEW_PLAN] [-c PARAMETERS_AS_JSON] [-t TAGS]"), false,
     kUpdateFlags},
    {"user-provided-create", "create-user-provided-service", 1, 1, kSpace,
     msgid("Make a user-provided service instance available to apps"),
     msgid("${COMMAND_NAME} service user-provided-create SERVICE_INSTANCE [-p CREDENTIALS] [-l SYSLOG-DRAIN-URL]"),
     false, kUserProvidedFlags},
    {"user-provided-update", "update-user-provided-service", 1, 1, kSpace,
     msgid("Update user-provided service instance name value pairs"),
     msgid("${COMMAND_NAME} service user-provided-update SERVICE_INSTANCE [-p CREDENTIALS] [-l SYSLOG-DRAIN-URL]"),
     false, kUserProvidedFlags},
};

static_assert(std::size(kMembers) == kCommandCount);

}  // namespace

std::span<const commands::WrapperMember> Members() { return kMembers; }

std::vector<std::shared_ptr<command_registry::Command>> NewCommands(std::shared_ptr<core_config::ReadWriter> config,
                                                                    std::shared_ptr<cf_executor::Interface> executor) {
  std::vector<std::shared_ptr<command_registry::Command>> out;
  out.reserve(std::size(kMembers));
  for (const auto& member : kMembers) out.push_back(commands::NewTableWrapper("service", member, config, executor));
  return out;
}

}  // namespace service
