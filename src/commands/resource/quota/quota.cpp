// The quota-definition commands.
#include "commands/resource/quota/quota.hpp"

#include "commands/cf_wrapper.hpp"
#include "commands/requirements.hpp"
#include "commands/resource/resource.hpp"
#include "commands/util/chooser.hpp"
#include "errors/errors.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "i18n/i18n.hpp"

namespace commands::resource::quota {
namespace {

using i18n::T;

errs::Result<> checkRequirement(const core_config::Repository& config) {
  return Requirements{.HasIAMToken = true}.Check(config);
}

// The values of a definition in the order of the view and the table.
std::vector<std::string> values(const models::QuotaDefinition& q) {
  return {q.Name,
          q.Type,
          std::to_string(q.AppCountLimit),
          std::to_string(q.AppInstanceCountLimit),
          q.AppInstanceMemoryLimit,
          q.TotalAppMemoryLimit,
          std::to_string(q.ServiceInstanceCountLimit)};
}

errs::Result<models::QuotaDefinition> selectQuota(const std::vector<models::QuotaDefinition>& quotas,
                                                  terminal::UI& ui) {
  util::NumberedChoice choice;
  choice.Heading = T("Multiple quota definitions found. Please select one:");
  choice.Columns = {"ID", T("Name")};
  for (const auto& q : quotas) choice.Rows.push_back({q.ID, q.Name});
  choice.BlankLineAfterTable = true;
  return util::ChooseCandidate(ui, choice, quotas);
}

void printQuotaDefinition(terminal::UI& ui, const models::QuotaDefinition& q) {
  const std::vector<std::string> labels = {T("Name:"),
                                           T("Type:"),
                                           T("Max Apps:"),
                                           T("Max Instances Per App:"),
                                           T("Max App Instance Memory:"),
                                           T("Total App Memory:"),
                                           T("Max Service Instances:")};
  const auto cells = values(q);
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; i < labels.size(); ++i) rows.push_back({labels[i], cells[i]});
  PrintKeyValues(ui, rows);
}

}  // namespace

command_registry::CommandMetadata Quota::GetMetadata() const {
  return command_registry::MetadataIn("resource", "quota", T("Show details of a quota definition"),
                                      "${COMMAND_NAME} resource quota NAME [--output FORMAT]",
                                      {commands::OutputFlag()});
}

errs::Result<> Quota::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (auto checked = checkRequirement(*config_); !checked) return checked;
  auto format = OutputFormat(context, *ui_);
  if (!format) return errs::Fail(format.error());
  const std::string name = context.Args()[0];
  if (format->empty()) {
    ui_->Say(T("Retrieving quota definition {{.QuotaName}} as {{.UserEmail}}...",
               text::Map{{"QuotaName", Entity(name)}, {"UserEmail", Entity(config_->UserEmail())}}));
  }
  auto quotas = quotaDefinitionRepo_->FindByName(name);
  if (!quotas) return errs::Fail(quotas.error());
  if (quotas->empty()) {
    return errs::Fail(T("Quota definition {{.QuotaName}} was not found", text::Map{{"QuotaName", Entity(name)}}));
  }
  models::QuotaDefinition quota = quotas->front();
  if (quotas->size() > 1) {
    auto chosen = selectQuota(*quotas, *ui_);
    if (!chosen) return errs::Fail(chosen.error());
    quota = std::move(*chosen);
  }
  if (*format == "JSON") return uihelpers::PrintPrettyJSON(*ui_, quota);
  ui_->Ok();
  printQuotaDefinition(*ui_, quota);
  return {};
}

command_registry::CommandMetadata Quotas::GetMetadata() const {
  return command_registry::MetadataIn("resource", "quotas", T("List all quota definitions"),
                                      "${COMMAND_NAME} resource quotas [--output FORMAT]", {commands::OutputFlag()});
}

errs::Result<> Quotas::Run(command_registry::Context& context) {
  if (context.NArg() != 0) return errs::Fail(errors::ErrInvalidUsage());
  if (auto checked = checkRequirement(*config_); !checked) return checked;
  auto format = OutputFormat(context, *ui_);
  if (!format) return errs::Fail(format.error());
  if (format->empty()) {
    ui_->Say(T("Retrieving all quota definitions as {{.UserEmail}}...",
               text::Map{{"UserEmail", Entity(config_->UserEmail())}}));
  }
  auto quotas = quotaDefinitionRepo_->List();
  if (!quotas) return errs::Fail(quotas.error());
  if (*format == "JSON") return uihelpers::PrintPrettyJSON(*ui_, *quotas);
  ui_->Ok();
  if (quotas->empty()) {
    ui_->Say(T("No quota definition found"));
    return {};
  }
  auto table = ui_->Table({T("Name"), T("Type"), T("Max Apps"), T("Max Instances Per App"), T("Max App Instance Memory"),
                           T("Total App Memory"), T("Max Service Instances")});
  for (const auto& q : *quotas) table->Add(values(q));
  table->Print();
  return {};
}

std::shared_ptr<Quota> NewQuota(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo) {
  return std::make_shared<Quota>(ui, std::move(config), std::move(quotaDefinitionRepo));
}

std::shared_ptr<Quotas> NewQuotas(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                  std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo) {
  return std::make_shared<Quotas>(ui, std::move(config), std::move(quotaDefinitionRepo));
}

}  // namespace commands::resource::quota
