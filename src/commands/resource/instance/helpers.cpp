// Lookups and views shared by the service-instance commands.
#include <sstream>

#include "commands/resource/instance/instance.hpp"
#include "commands/resource/resource.hpp"
#include "common/text/strings.hpp"
#include "i18n/i18n.hpp"
#include "terminal/table.hpp"

namespace commands::resource::instance {

using i18n::T;

// Supplies the pieces that the service-instance commands share: finding a service or an instance
// from text that may be a name or an ID, filtering by location, and building the key-value view of
// an instance. The lookups return errors to the caller, and the instance lookup may ask the user
// when several match. The location text made here is used both for display and for filtering, so
// what a user sees in a view is what --location expects. printInstance nests the last-operation
// table in its own output by first writing it to a string.
std::string getLocation(const Instance& instance) {
  const auto& crn = instance.Crn;
  // For example, region us-south in the cloud "staging" gives "us-south", while in a cloud named
  // "local" it gives "local-us-south".
  if (crn.CName == "veltric" || crn.CName == "staging") return crn.Region;
  return crn.CName + "-" + crn.Region;
}

errs::Result<models::resource::Service> getServiceByNameOrID(const std::string& nameOrID,
                                                             api::ResourceCatalogRepository& catalog) {
  // Any failure of the ID lookup, not just an unknown ID, leads on to the search by name. The
  // caller then sees the error of the name search, not the first one.
  if (auto byID = catalog.GetService(nameOrID, true)) return byID;
  return catalog.FindServiceByName(nameOrID, true);
}

errs::Result<Instance> getServiceInstanceByNameOrID(const std::string& nameOrID, const std::string& groupID,
                                                    bool failOnMany, rcv2::V2ServiceInstanceRepository& repo,
                                                    terminal::UI& ui) {
  rcv2::ServiceInstanceQuery query;
  query.ResourceGroupID = groupID;
  auto found = repo.FindByNameOrID(nameOrID, query);
  if (!found) return errs::Fail(found.error());
  if (found->empty()) {
    return errs::Fail(T("Service instance {{.Name}} was not found", text::Map{{"Name", Entity(nameOrID)}}));
  }
  // A single match is moved out of the result list, which is not used again.
  if (found->size() == 1) return std::move(found->front());
  if (failOnMany) return errs::Fail(T("Multiple service instances found."));
  return ChooseServiceInstance(*found, ui);
}

// Takes the list by value so that matches can be moved instead of copied. Their order is kept, the
// comparison is exact, and no match gives an empty list.
std::vector<Instance> filterInstancesByLocation(std::vector<Instance> instances, const std::string& location) {
  std::vector<Instance> kept;
  for (auto& instance : instances) {
    if (getLocation(instance) == location) kept.push_back(std::move(instance));
  }
  return kept;
}

std::vector<std::string> splitTags(const std::string& value) { return text::SplitCopy(value, ','); }

std::string formatTime(const std::optional<jsonrec::Time>& time) {
  return time ? jsonrec::RFC3339Seconds(*time) : std::string();
}

// Writes to any stream, which lets lastOperationText capture the same table as text. The rows for
// message and update time appear only when the operation has those values.
void printLastOperation(std::ostream& out, const models::resource::LastOperationType& operation) {
  auto table = terminal::NewTable(out, {"", ""});
  table->Add({T("Status"), operation.Type + " " + operation.State});
  if (operation.Description) table->Add({T("Message"), *operation.Description});
  if (operation.UpdatedAt) table->Add({T("Updated At"), jsonrec::LongString(*operation.UpdatedAt)});
  table->Print();
}

// Needed because a key-value row takes a string, while the table prints to a stream.
std::string lastOperationText(const models::resource::LastOperationType& operation) {
  std::ostringstream buffer;
  printLastOperation(buffer, operation);
  return buffer.str();
}

namespace {

std::string boolText(bool b) { return b ? "true" : "false"; }

}  // namespace

void printInstance(terminal::UI& ui, const Instance& instance) {
  // The metadata is optional, so GUID and both times fall back to empty text when it is absent.
  const auto& meta = instance.MetadataType;
  std::vector<std::vector<std::string>> rows = {
      {T("Name:"), instance.Name},
      {"ID:", MetadataID(meta)},
      {T("GUID:"), meta ? meta->GUID : ""},
      {T("Location:"), getLocation(instance)},
      {T("State:"), instance.State},
      {T("Type:"), instance.Type},
      {T("Sub Type:"), instance.SubType},
      {T("External Service Endpoint Enabled:"), boolText(IsExternalServiceEndpointEnabled(instance.Parameters))},
      {T("Internal Service Endpoint Enabled:"), boolText(IsInternalServiceEndpointEnabled(instance.Parameters))},
      {T("Created at:"), formatTime(meta ? meta->CreatedAt : std::nullopt)},
      {T("Updated at:"), formatTime(meta ? meta->UpdatedAt : std::nullopt)},
  };
  // The row is left out, not shown blank, when there is no last operation.
  if (instance.LastOperation) rows.push_back({T("Last Operation:"), lastOperationText(*instance.LastOperation)});
  PrintKeyValues(ui, rows);
}

}  // namespace commands::resource::instance
