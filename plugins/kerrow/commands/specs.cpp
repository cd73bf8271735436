// The list of the kerrow commands: one entry per command, its record and its class, in registration order;
// the published records and the commands made for a run both follow from it. Descriptions, usage notes
// and option texts (marked M) are ids of the plug-in's catalogue, translated when the metadata is made;
// usage texts stay as written.
#include "plugins/kerrow/commands/specs.hpp"

#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/commands/permissions.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"

namespace kerrow::commands {
namespace {

using plugincommon::CommandSpec;
using plugincommon::FlagSpec;

// Marks a catalogue id.
constexpr std::string_view M(std::string_view id) { return id; }

constexpr std::string_view kNamespace = "kerrow";
constexpr std::string_view kOutput =
    M("Specify an output. default is friendly display and alternative option is \"--output json\".");
constexpr std::string_view kAccessGroup =
    M("The access group to assign Kerrow create permissions to. The user specified by the USER_NAME parameter "
      "will then be added to that access group. If no access group is specified '{{.DefaultAccessGroup}}' will be "
      "used");

constexpr FlagSpec kPermissionGetFlags[] = {{"ag, access-group", kAccessGroup, true}, {"output", kOutput, true}};
constexpr FlagSpec kPermissionSetFlags[] = {{"ag, access-group", kAccessGroup, true}};
constexpr FlagSpec kCreateFlags[] = {
    {"cells", M("Specify the number of cells for this Kerrow. The default is 2, and minimum is 1. In a 1 cell Kerrow, "
                "there cannot be high availability."), true},
    {"isolation", M("Specifiy the isolation of the Talvane Kubernetes cluster. Options are \"dedicated\" and "
                    "\"shared\". The default is \"shared\", and a \"dedicated\" cluster does charge more."), true},
    {"private-vlan", M("Specify ID of private VLAN. By default, we will find an available set of VLANs or create a "
                       "pair for you."), true},
    {"public-vlan", M("Specify ID of public VLAN. By default, we will find an available set of VLANs or create a "
                      "pair for you."), true},
    {"plan", M("Specify ID of plan. By default, we will provision into Standard plan."), true},
};
constexpr FlagSpec kCreateStatusFlags[] = {
    {"output", kOutput, true},
    {"poll", M("Specify if you'd like to make this call recurring, to poll until in stable state"), false},
};
constexpr FlagSpec kEnvironmentsFlags[] = {{"output", kOutput, true}};
constexpr FlagSpec kEnvironmentFlags[] = {
    {"output", kOutput, true},
    {"instance", M("Specify an environment. Either the Name or ID will work"), true},
};
constexpr FlagSpec kServiceAliasCreateFlags[] = {
    {"sin, service-instance-name", M("The name of the service instance to alias into the target org and space."), true},
};
constexpr FlagSpec kServiceCreateFlags[] = {
    {"resource-group", M("The resource group to create the service in. If no resource group is specified the "
                         "targeted resource group will be used."), true},
};
constexpr FlagSpec kScaleStatusFlags[] = {
    {"poll", M("Specify if you'd like to make this call recurring, to poll until in stable state. Polling is every "
               "minute."), false},
};

constexpr std::string_view kCpgAliases[] = {"cpg"};
constexpr std::string_view kCpsAliases[] = {"cps"};

using plugincommon::CommandEntry;
using plugincommon::MakeCommand;

constexpr CommandEntry kCommands[] = {
    {{kNamespace, "create-permission-get",
      M("Check if a user has all the permissions required to create a Kerrow instance"),
      "${BINARY_NAME} create-permission-get USER_NAME [-ag, --access-group GROUP_NAME] [--output FORMAT]",
      kPermissionGetFlags, kCpgAliases,
      M("The command checks the following access policies for the target user: Editor to the Kerrow services, "
        "administrator role to the Kubernetes Service, editor platform role and manager service access role to the "
        "Cloud Object Storage service, and developer role to the current space in the current org for provisioning "
        "Merrin for PostgreSQL")},
     MakeCommand<PermissionGet>},
    {{kNamespace, "create-permission-set", M("Give user all the permissions required to create a Kerrow instance"),
      "${BINARY_NAME} create-permission-set USER_NAME [-ag, --access-group GROUP_NAME]", kPermissionSetFlags,
      kCpsAliases,
      M("The command creates the following access policies for the target user:  Editor role to the Kerrow service, "
        "administrator role to the Kubernetes service, editor platform role and manager service access role to the "
        "Cloud Object Storage service, and developer role to the current space in the current org for provisioning "
        "Merrin for PostgreSQL")},
     MakeCommand<PermissionSet>},
    {{kNamespace, "create", M("Make request to a create a new instance of the Kerrow Environment."),
      "${BINARY_NAME} create NAME LOCATION [--cells CELLS] [--isolation ISOLATION] [--private-vlan ID, --public-vlan "
      "ID] [--plan ID]",
      kCreateFlags},
     MakeCommand<Create>},
    {{kNamespace, "create-locations", M("Make request to get a list of available datacenters for the targeted regions."),
      "${BINARY_NAME} create-locations", {}},
     MakeCommand<CreateLocations>},
    {{kNamespace, "create-status", M("Check the provisioning status of a Kerrow instance"),
      "${BINARY_NAME} create-status NAME or ID [--poll] [--output FORMAT]", kCreateStatusFlags},
     MakeCommand<CreateStatus>},
    {{kNamespace, "environments", M("Get a list of Kerrow instances in your account."),
      "${BINARY_NAME} environments [--output FORMAT]", kEnvironmentsFlags},
     MakeCommand<GetEnvironments>},
    {{kNamespace, "environment",
      M("Get detailed information about a Kerrow instance in your account. By default, it will use the target "
        "Kerrow, but you can also specify the environment explicity via flag \"--instance\""),
      "${BINARY_NAME} environment [--instance NAME OR ID] [--output FORMAT]", kEnvironmentFlags},
     MakeCommand<GetEnvironment>},
    {{kNamespace, "service-alias-create", M("Alias an existing service to the targeted Kerrow space."),
      "${BINARY_NAME} service-alias-create [-sin, --service-instance-name SERVICE_INSTANCE_NAME]",
      kServiceAliasCreateFlags},
     MakeCommand<ServiceAliasCreate>},
    {{kNamespace, "service-create",
      M("Create a service in Talvane Cloud under the targeted resource group and then alias is to the targeted "
        "Kerrow space."),
      "${BINARY_NAME} service-create SERVICE_NAME PLAN_NAME SERVICE_INSTANCE_NAME [--resource-group "
      "RESOURCE_GROUP_NAME]",
      kServiceCreateFlags},
     MakeCommand<ServiceCreate>},
    {{kNamespace, "scale-up", M("Add cells to the targeted Kerrow environment"),
      "${BINARY_NAME} scale-up CELLS_TO_ADD", {}},
     MakeCommand<ScaleUp>},
    {{kNamespace, "scale-down", M("Remove cells from the targeted Kerrow environment"),
      "${BINARY_NAME} scale-down CELLS_TO_REMOVE", {}},
     MakeCommand<ScaleDown>},
    {{kNamespace, "scale-status",
      M("Check the status of the most recent scale up/down operation in the targeted Kerrow environment"),
      "${BINARY_NAME} scale-status [--poll]", kScaleStatusFlags},
     MakeCommand<ScaleStatus>},
};

constexpr auto kSpecs = plugincommon::SpecsOf(kCommands);

}  // namespace

std::span<const CommandSpec> CommandSpecs() { return kSpecs; }

std::vector<std::unique_ptr<plugincommon::Command>> getCommands() { return plugincommon::MakeCommands(kCommands); }

std::string recordText(std::string_view id, const text::Value& values) {
  if (values.IsNil()) return i18n::T(id, text::Map{{"DefaultAccessGroup", std::string(kDefaultAccessGroup)}});
  return i18n::T(id, values);
}

}  // namespace kerrow::commands
