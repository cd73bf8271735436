// service-instance-create.
#include "commands/requirements.hpp"
#include "commands/resource/instance/instance.hpp"
#include "commands/resource/resource.hpp"
#include "commands/util/chooser.hpp"
#include "common/jsonrec/codec.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "veltric/env.hpp"

namespace commands::resource::instance {
namespace {

using command_registry::StringFlag;
using i18n::T;

// The "hidden" mark of the catalog UI metadata.
struct UIHidden {
  // False is the value that remains when the catalog data has no "hidden" entry, so such a service
  // counts as visible.
  bool Hidden = false;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"hidden", &UIHidden::Hidden}}; }
};

// A service is hidden only if its UI data can be read and says so. Empty data, data that fails to
// parse and {"hidden": false} all give false, so creation goes on in those cases.
bool hiddenInCatalog(const models::resource::ServiceResourceMetadata& metadata) {
  UIHidden ui;
  if (metadata.UI.empty()) return false;
  return jsonrec::Unmarshal(metadata.UI.Bytes, ui) && ui.Hidden;
}

// The set is sorted and free of duplicates, so the text is the same whatever order the deployments
// came in: us-south, eu-gb and us-south again give "eu-gb, us-south".
std::string joinLocations(const std::set<std::string>& locations) {
  std::string out;
  for (const auto& l : locations) {
    if (!out.empty()) out += ", ";
    out += l;
  }
  return out;
}

}  // namespace

// Collects both results in one pass, so that Run can name the alternatives when nothing matches.
// With compatible deployments in eu-gb and us-south and an incompatible one in eu-de, asking for
// us-south gives one deployment and the locations eu-gb and us-south.
ServiceInstanceCreate::Filtered ServiceInstanceCreate::filterDeployments(
    const std::vector<models::resource::ServiceDeployment>& deployments, const std::string& location) {
  Filtered out;
  for (const auto& d : deployments) {
    // This must come before the insert below, or the error message would offer locations where no
    // usable deployment exists.
    if (!d.Metadata.RCCompatible) continue;
    out.locations.insert(d.Metadata.Deployment.Location);
    if (d.Metadata.Deployment.Location == location) out.deployments.push_back(d);
  }
  return out;
}

// Asks the user to pick among deployments that share a location and returns the CRN of the chosen
// one. Run calls it when at least two are left and --deployment was not given.
errs::Result<std::string> ServiceInstanceCreate::selectDeploymentTarget(
    const std::vector<models::resource::ServiceDeployment>& deployments) {
  util::NumberedChoice choice;
  choice.Heading = "\n" + T("Multiple deployments found at the same location. Please select one:");
  choice.Columns = {T("Name")};
  // One row per deployment, in the same order, because the picked row number is used below as an
  // index into deployments.
  for (const auto& d : deployments) choice.Rows.push_back({d.Name});
  choice.BlankLineAfterTable = true;
  auto picked = util::ChooseNumbered(*d_.ui, choice);
  if (!picked) return errs::Fail(picked.error());
  return deployments[*picked].CatalogCRN;
}

// Run itself reads "g", "tags" and "deployment". It does not look at the parameters or endpoint
// flags but hands the whole context to NewResourceParameters.
command_registry::CommandMetadata ServiceInstanceCreate::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-instance-create", T("Create a service instance"),
      "${COMMAND_NAME} resource service-instance-create NAME (SERVICE_NAME | SERVICE_ID) SERVICE_PLAN_NAME "
      "LOCATION [-d, --deployment DEPLOYMENT_NAME] [-p, --parameters @JSON_FILE | JSON_STRING ] [-g "
      "RESOURCE_GROUP]",
      {Hidden(StringFlag("t, tags", T("Tags"))), InternalServiceEndpointFlag(), ExternalServiceEndpointFlag(),
       GroupFlag(), ParametersFlag(T("JSON file or JSON string of parameters to create service instance")),
       StringFlag("d, deployment", T("Name of deployment"))});
}

// Everything up to the Create call only looks things up, and every failure on the way returns at
// once, so an early error leaves no instance behind. The order narrows step by step: service,
// plan, deployments of the plan, one target, then the group.
errs::Result<> ServiceInstanceCreate::Run(command_registry::Context& context) {
  if (context.NArg() != 4) return errs::Fail(errors::ErrInvalidUsage());
  auto& config = *d_.config;
  const bool withGroup = context.IsSet("g");
  // Without -g the name and GUID of the group come from the current configuration, so a different
  // requirement applies than when the user names a group.
  auto checked = withGroup ? CheckResourceGroupQueryRequirement(config) : CheckResourceGroupRequirement(config);
  if (!checked) return checked;
  const std::string groupName = withGroup ? context.String("g") : config.CurrentResourceGroup().Name;

  // Parameters are read before the progress message, so bad input is reported without first
  // announcing a creation.
  auto given = NewResourceParameters(context);
  if (!given) return errs::Fail(given.error());
  text::Map parameters = std::move(*given);

  // The four references below point into this local copy, so it has to live as long as they are
  // used.
  const auto args = context.Args();
  const std::string& name = args[0];
  const std::string& serviceText = args[1];
  const std::string& plan = args[2];
  const std::string& location = args[3];
  d_.ui->Say(T("Creating service instance {{.Name}} in resource group {{.GroupName}} of account {{.AccountName}} as "
               "{{.UserEmail}}...",
               text::Map{{"Name", Entity(name)},
                         {"GroupName", Entity(groupName)},
                         {"AccountName", Entity(config.CurrentAccount().Name)},
                         {"UserEmail", Entity(config.UserEmail())}}));

  auto service = getServiceByNameOrID(serviceText, *d_.resourceCatalogRepo);
  if (!service) return errs::Fail(service.error());
  // Kept in a local variable because serviceMetadata points into it.
  const auto metadata = service->GetMetadata();
  const auto* serviceMetadata = std::get_if<models::resource::ServiceResourceMetadata>(&metadata);
  // The pointer is null when the catalog entry holds another kind of metadata than that of a
  // service.
  if (serviceMetadata == nullptr) {
    return errs::Fail(T("Cannot create instance of service {{.Name}}\nUse '{{.CLI}} service create' if the service is "
                        "a Cloud Foundry service",
                        text::Map{{"Name", Entity(serviceText)}, {"CLI", veltric::ClientName()}}));
  }
  // A hidden service gets the same kind of error as a missing one. The test comes before the one
  // for Active, so a service that is both hidden and inactive is reported as not found.
  if (hiddenInCatalog(*serviceMetadata)) return errs::Fail(errors::NewModelNotFoundError(T("Service"), serviceText));
  if (!service->Active) return errs::Fail(T("Service {{.Name}} is not active.", text::Map{{"Name", Entity(serviceText)}}));

  auto planID = d_.resourceCatalogRepo->GetServicePlanID(*service, plan);
  if (!planID) return errs::Fail(planID.error());
  // An empty ID without an error means that no plan was matched by name, so the text is tried as a
  // plan ID. The lookup serves just to confirm that the ID exists; its result is not kept.
  if (planID->empty()) {
    if (auto byID = d_.resourceCatalogRepo->GetServicePlan(plan); !byID) return errs::Fail(byID.error());
    *planID = plan;
  }

  auto deployments = d_.resourceCatalogRepo->ListServiceDeployments(*planID);
  // The error is tested before the list, since an empty list after a failed call would otherwise
  // be reported as a plan without deployments.
  if (deployments.Error) return errs::Fail(*deployments.Error);
  if (deployments.Items.empty()) {
    return errs::Fail(T("No deployment found for service plan {{.Name}}.", text::Map{{"Name", Entity(plan)}}));
  }
  const Filtered filtered = filterDeployments(deployments.Items, location);
  if (filtered.deployments.empty()) {
    return errs::Fail(T("No deployment found for service plan {{.ServicePlan}} at location {{.Location}}.\nValid "
                        "location(s) are: {{.SupportedLocations}}.\nUse '{{.CLI}} service create' if the service is a "
                        "Cloud Foundry service.",
                        text::Map{{"ServicePlan", Entity(plan)},
                                  {"Location", Entity(location)},
                                  {"SupportedLocations", Entity(joinLocations(filtered.locations))},
                                  {"CLI", veltric::ClientName()}}));
  }
  std::string target;
  if (context.IsSet("deployment")) {
    const std::string wanted = context.String("deployment");
    // The search covers just the deployments left after the location filter, so a deployment of
    // that name elsewhere is not accepted. The first exact match wins.
    for (const auto& d : filtered.deployments) {
      if (d.Name == wanted) {
        target = d.CatalogCRN;
        break;
      }
    }
    // An empty target is the sign that no name matched.
    if (target.empty()) {
      return errs::Fail(T("Deployment {{.Deployment}} is not available under service plan {{.Name}} at location "
                          "{{.Location}}",
                          text::Map{{"Deployment", Entity(wanted)}, {"Name", Entity(plan)}, {"Location", Entity(location)}}));
    }
  } else if (filtered.deployments.size() == 1) {
    target = filtered.deployments.front().CatalogCRN;
  } else {
    auto chosen = selectDeploymentTarget(filtered.deployments);
    if (!chosen) return errs::Fail(chosen.error());
    target = std::move(*chosen);
  }

  rcv2::CreateServiceInstanceRequest request;
  request.Name = name;
  request.ServicePlanID = *planID;
  // The name given with -g must be resolved to an ID within the current account, while the current
  // group already has its GUID in the configuration.
  if (withGroup) {
    auto group = GetSingleResourceGroupByName(groupName, config.CurrentAccount().GUID, *d_.resourceGroupRepo);
    if (!group) return errs::Fail(group.error());
    request.ResourceGroup = group->ID;
  } else {
    request.ResourceGroup = config.CurrentResourceGroup().GUID;
  }
  if (context.IsSet("tags")) request.Tags = splitTags(context.String("tags"));
  // parameters and target are moved into the request and must not be read after this point.
  request.Parameters = std::move(parameters);
  request.Target = std::move(target);
  auto created = d_.v2ServiceInstanceRepo->Create(std::move(request));
  if (!created) return errs::Fail(created.error());
  d_.ui->Ok();
  d_.ui->Say(T("Service instance {{.Name}} was created.", text::Map{{"Name", Entity(name)}}));
  // Shows the instance as the service returned it, so the view has values such as ID and state
  // that the request did not contain.
  printInstance(*d_.ui, *created);
  return {};
}

}  // namespace commands::resource::instance
