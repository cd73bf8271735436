// service-instance and service-instances.
#include "commands/cf_wrapper.hpp"
#include "common/jsonrec/codec.hpp"
#include "models/resource/json.hpp"
#include "commands/requirements.hpp"
#include "commands/resource/instance/instance.hpp"
#include "commands/resource/resource.hpp"
#include "errors/errors.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "models/resource/json.hpp"
#include "i18n/i18n.hpp"

namespace commands::resource::instance {
namespace {

using command_registry::BoolFlag;
using command_registry::StringFlag;
using i18n::T;

// Looks up service instances and prints them, either those that match one name or ID, or all in a
// resource group. Both commands check the arguments and the configuration first, settle the output
// format, and announce the request only when no format was asked for, so that JSON output stays
// free of other text. They then build a query from the flags and apply the location filter here,
// after the records have arrived. The first command holds its few matches in a list, while the
// second handles records one at a time in a callback.
text::Map named(const command_registry::Context& context, std::string_view flag) {
  return text::Map{{"Name", Entity(context.String(flag))}};
}

// Gives empty text for an instance without metadata, so callers need no check of their own.
std::string guidOf(const Instance& instance) { return instance.MetadataType ? instance.MetadataType->GUID : ""; }

}  // namespace

// ---- service-instance ----

command_registry::CommandMetadata ServiceInstance::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-instance", T("Show details of a service instance"),
      "${COMMAND_NAME} resource service-instance (NAME|ID) [--location LOCATION] [-g RESOURCE_GROUP] [--id] "
      "[--output FORMAT]",
      {StringFlag("location", T("Filter by location")),
       BoolFlag("id", T("Display the ID of service instance. This option is exclusive with '--output'.")), GroupFlag(),
       StringFlag("output", T("Specify output format, only JSON is supported now. This option is "
                              "exclusive with '--id'."))});
}

// Shows every instance that matches, where getServiceInstanceByNameOrID would fail or ask the user
// to choose. The result is printed as ID lines, as JSON or as one table per instance.
errs::Result<> ServiceInstance::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  // Tested before any lookup, since the two options ask for different output and neither takes
  // precedence.
  if (context.IsSet("id") && context.IsSet("output")) {
    return errs::Fail(errors::NewInvalidUsageError(T("'--id' and '--output' are exclusive")));
  }
  auto& config = *d_.config;
  if (auto checked = CheckResourceGroupQueryRequirement(config); !checked) return checked;
  auto format = OutputFormat(context, *d_.ui);
  if (!format) return errs::Fail(format.error());
  const std::string nameOrID = context.Args()[0];
  // An empty format means the normal view for people.
  if (format->empty()) {
    text::Map values = AccountAndUser(config);
    values["NameOrID"] = Entity(nameOrID);
    values["ResourceGroupDescription"] = GetResourceGroupDescription(context, config);
    d_.ui->Say(T("Retrieving service instance {{.NameOrID}} in {{.ResourceGroupDescription}} under account "
                 "{{.AccountName}} as {{.UserEmail}}...",
                 values));
  }
  rcv2::ServiceInstanceQuery query;
  if (context.IsSet("g")) {
    // A group named with -g has to be looked up to get its ID, while the current group's GUID is
    // already in the configuration.
    auto group = GetSingleResourceGroupByName(context.String("g"), config.CurrentAccount().GUID, *d_.resourceGroupRepo);
    if (!group) return errs::Fail(group.error());
    query.ResourceGroupID = group->ID;
  } else {
    query.ResourceGroupID = config.CurrentResourceGroup().GUID;
  }
  auto found = d_.v2ServiceInstanceRepo->FindByNameOrID(nameOrID, query);
  if (!found) return errs::Fail(found.error());
  std::vector<Instance> instances = std::move(*found);
  // The query has no location set, so the filter works on the result. It must run before the
  // checks below: two matches in different locations become one, without a warning, or none, which
  // is reported as not found.
  if (context.IsSet("location")) instances = filterInstancesByLocation(std::move(instances), context.String("location"));
  if (instances.empty()) {
    return errs::Fail(T("Service instance {{.Name}} was not found", text::Map{{"Name", Entity(nameOrID)}}));
  }
  if (instances.size() > 1) d_.ui->Warn(T("Multiple service instances found"));

  // Comes before the name lookups, because this output needs nothing but the ID and the GUID,
  // separated by a space.
  if (context.Bool("id")) {
    for (const auto& instance : instances) d_.ui->Say(MetadataID(instance.MetadataType) + " " + guidOf(instance));
    return {};
  }
  // The whole list is passed on, even when it holds a single instance.
  if (*format == "JSON") return uihelpers::PrintPrettyJSON(*d_.ui, instances);

  struct Names {
    std::string service, plan, group;
  };
  std::vector<Names> names;
  // Names are decoration here: a lookup that fails leaves its cell empty instead of failing the
  // command. All lookups are finished before OK is printed.
  for (const auto& instance : instances) {
    Names n;
    if (auto s = d_.resourceCatalogRepo->GetServiceName(instance.ServiceId)) n.service = *s;
    if (auto p = d_.resourceCatalogRepo->GetServicePlanName(instance.ServicePlanId)) n.plan = *p;
    if (auto g = d_.resourceGroupRepo->Get(instance.ResourceGroupId)) n.group = g->Name;
    names.push_back(std::move(n));
  }
  d_.ui->Ok();
  // The index ties the two lists together: names[i] was filled from instances[i], so neither list
  // may be reordered or shortened in between.
  for (size_t i = 0; i < instances.size(); ++i) {
    const auto& instance = instances[i];
    const auto& meta = instance.MetadataType;
    std::vector<std::vector<std::string>> rows = {
        {T("Name:"), instance.Name},
        {"ID:", MetadataID(meta)},
        {T("GUID:"), guidOf(instance)},
        {T("Location:"), getLocation(instance)},
        {T("Service Name:"), names[i].service},
        {T("Service Plan Name:"), names[i].plan},
        {T("Resource Group Name:"), names[i].group},
        {T("State:"), instance.State},
        {T("Type:"), instance.Type},
        {T("Sub Type:"), instance.SubType},
        {T("Created at:"), formatTime(meta ? meta->CreatedAt : std::nullopt)},
        {T("Updated at:"), formatTime(meta ? meta->UpdatedAt : std::nullopt)},
    };
    if (instance.LastOperation) rows.push_back({T("Last Operation:"), lastOperationText(*instance.LastOperation)});
    PrintKeyValues(*d_.ui, rows);
  }
  return {};
}

// ---- service-instances ----

command_registry::CommandMetadata ServiceInstances::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-instances", T("List service instances"),
      "${COMMAND_NAME} resource service-instances [--service-name SERVICE_NAME] [--location LOCATION] [-g "
      "RESOURCE_GROUP] [--long]  [--output FORMAT]",
      {StringFlag("service-name", T("Name of belonging service")), StringFlag("location", T("Filter by location")),
       GroupFlag(), BoolFlag("long", T("Show additional fields in output")), commands::OutputFlag()});
}

// Lists the instances of a group, optionally of one service or location. Records are counted and
// formatted in the callback, and what follows the listing depends on that count and on the chosen
// format.
errs::Result<> ServiceInstances::Run(command_registry::Context& context) {
  if (context.NArg() != 0) return errs::Fail(errors::ErrInvalidUsage());
  auto& config = *d_.config;
  if (auto checked = CheckResourceGroupQueryRequirement(config); !checked) return checked;
  auto format = OutputFormat(context, *d_.ui);
  if (!format) return errs::Fail(format.error());
  if (format->empty()) {
    text::Map values = AccountAndUser(config);
    // The description repeats the name as typed. Whether such a service exists is found out
    // further down, after this message.
    values["ServiceDescription"] = context.IsSet("service-name") ? T("service {{.Name}}", named(context, "service-name"))
                                                                 : T("all services");
    values["ResourceGroupDescription"] = GetResourceGroupDescription(context, config);
    values["LocationDescription"] =
        context.IsSet("location") ? T("location {{.Name}}", named(context, "location")) : T("all locations");
    d_.ui->Say(T("Retrieving all instances of {{.ServiceDescription}} in {{.ResourceGroupDescription}} and "
                 "{{.LocationDescription}} under account {{.AccountName}} as {{.UserEmail}}...",
                 values));
  }
  rcv2::ServiceInstanceQuery query;
  // The query needs the service's ID, so an unknown name ends the command here instead of giving
  // an empty list.
  if (context.IsSet("service-name")) {
    auto service = d_.resourceCatalogRepo->FindServiceByName(context.String("service-name"), true);
    if (!service) return errs::Fail(service.error());
    query.ResourceID = service->ID;
  }
  auto groupID = DetermineTargetedResourceGroupID(context, config, *d_.resourceGroupRepo);
  if (!groupID) return errs::Fail(groupID.error());
  query.ResourceGroupID = *groupID;

  const bool byLocation = context.IsSet("location");
  // Used only together with byLocation, which tells a flag that was not given from one with an
  // empty value.
  const std::string location = context.String("location");
  const bool json = *format == "JSON";
  const bool longForm = context.IsSet("long");
  // Only what is printed is kept while the pages arrive: the table's cells, or the JSON not yet written (it
  // goes out as the records arrive, never held as one document).
  std::unique_ptr<terminal::Table> table;
  // The table stays null for JSON, so code that touches it must first make sure that json is
  // false.
  if (!json) {
    table = longForm ? d_.ui->Table({T("ID"), T("GUID"), T("Name"), T("Location"), T("State"), T("Type"),
                                     T("Resource ID")})
                     : d_.ui->Table({T("Name"), T("Location"), T("State"), T("Type")});
  }
  // Lives outside the callback because the text not yet written has to carry over from one record
  // to the next and on to the closing call.
  std::string pendingJSON;
  size_t shown = 0;
  // The callback can return just a bool, so the reason for a failed write is kept here for the
  // check after the listing.
  errs::Result<> written;
  auto listed = d_.v2ServiceInstanceRepo->ListWithCallback(query, [&](const Instance& instance) {
    // A record from another location is skipped before it is counted. It returns true, because
    // later records may still match.
    if (byLocation && getLocation(instance) != location) return true;
    // Counted before the write, so shown is 1 for the first printed record even if others were
    // filtered out ahead of it.
    ++shown;
    if (json) {
      written = uihelpers::writePrettyJSONItem(*d_.ui, pendingJSON, instance, shown == 1);
      // A failed write returns false, so that the remaining records need not be processed.
      return written.has_value();
    }
    if (longForm) {
      table->Add({MetadataID(instance.MetadataType), guidOf(instance), instance.Name, getLocation(instance),
                  instance.State, instance.Type, instance.ServiceId});
    } else {
      table->Add({instance.Name, getLocation(instance), instance.State, instance.Type});
    }
    return true;
  });
  // Two results must be checked: listed covers fetching the records, written covers the output.
  // Both come before the closing JSON and the OK, so neither follows a failure.
  if (!listed) return listed;
  if (!written) return written;
  if (json) {
    // The list that --location filtered is null when nothing is left; an unfiltered empty list is [].
    if (byLocation && shown == 0) {
      d_.ui->Writer() << "null\n";
    } else {
      uihelpers::endPrettyJSONList(*d_.ui, pendingJSON, shown == 0);
    }
    return {};
  }
  d_.ui->Ok();
  // With --location this also covers the case where records arrived but none of them matched.
  if (shown == 0) {
    d_.ui->Say(T("No service instance found."));
    return {};
  }
  // The rows were gathered during the listing and are printed together at the end, so a listing
  // that fails midway shows no partial table.
  table->Print();
  return {};
}

}  // namespace commands::resource::instance
