// Service ID lookup, chooser, bound-to CRN and display.
#include "commands/iam/service_id/helper.hpp"

#include "commands/util/chooser.hpp"
#include "commands/util/util.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace commands::iam::service_id {

errs::Result<models::ServiceID> AttemptToGetServiceIDByNameOrUUID(terminal::UI& ui, api::ServiceIDRepository& repo,
                                                                  const core_config::Repository& config,
                                                                  const std::string& nameOrUUID, bool force) {
  auto found = findServiceIDByNameOrUUID(repo, config, nameOrUUID);
  if (!found && !force) {
    if (const auto* multiple = found.error().As<api::MultipleServiceIDsError>()) {
      return ChooseServiceID(ui, multiple->MatchedServiceIDs);
    }
  }
  return found;
}

errs::Result<> SetServiceIDCRNParameter(const command_registry::Context& context, terminal::UI& ui,
                                        api::ServiceIDRepository& repo, const core_config::Repository& config,
                                        text::Map& parameters) {
  if (!context.IsSet("service-id")) return {};
  auto serviceID =
      AttemptToGetServiceIDByNameOrUUID(ui, repo, config, context.String("service-id"), context.Bool("force"));
  if (!serviceID) return errs::Fail(serviceID.error());
  auto parsed = crn::Parse(serviceID->CRN);
  if (!parsed) return errs::Fail(parsed.error());
  parameters["serviceid_crn"] = text::Value(parsed->String());
  return {};
}

errs::Result<models::ServiceID> findServiceIDByNameOrUUID(api::ServiceIDRepository& repo,
                                                          const core_config::Repository& config,
                                                          const std::string& nameOrUUID) {
  auto byUUID = repo.Get(nameOrUUID);
  if (byUUID || !byUUID.error().Is<errors::ModelNotFoundError>()) return byUUID;
  return repo.FindByName(GenerateBoundToCRN(config).String(), nameOrUUID);
}

errs::Result<models::ServiceID> ChooseServiceID(terminal::UI& ui, const std::vector<models::ServiceID>& serviceIDs) {
  const text::Map upper{{"Upper", serviceIDs.size()}};
  util::NumberedChoice choice;
  choice.Heading = "\n" + i18n::T("Multiple service IDs found. Please select one:");
  choice.Columns = {"UUID", i18n::T("Name"), i18n::T("Description"), i18n::T("Created At"), i18n::T("Last Updated")};
  for (const auto& id : serviceIDs) {
    choice.Rows.push_back({id.UUID, id.Name, id.Description, id.CreatedAt, id.ModifiedAt});
  }
  choice.BlankLineAfterTable = true;
  choice.Refusal = i18n::T("Incorrect input. The index must be between 1 and {{.Upper}}. Please try again.", upper);
  return util::ChooseCandidate(ui, choice, serviceIDs);
}

crn::CRN GenerateBoundToCRN(const core_config::Repository& config) { return util::GenerateAccountBoundToCRN(config); }

void printServiceID(const models::ServiceID& serviceID, terminal::UI& ui) {
  using i18n::T;
  auto table = ui.Table({"", ""});
  table->Add({T("Name"), serviceID.Name});
  table->Add({T("Description"), serviceID.Description});
  table->Add({T("CRN"), serviceID.CRN});
  table->Add({T("Bound To"), serviceID.BoundTo});
  table->Add({T("Version"), serviceID.Version});
  table->Add({T("Locked"), serviceID.Locked ? "true" : "false"});
  table->Add({T("UUID"), serviceID.UUID});
  table->Print();
}

}  // namespace commands::iam::service_id
