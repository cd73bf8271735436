// billing resource-group-usage: the month's usage of every resource group of a name.
#include "commands/billing/billing.hpp"
#include "commands/requirements.hpp"
#include "errors/errors.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::billing {
namespace {

using i18n::T;

// Reports a month's usage for each resource group that carries the name given as the argument. Run
// checks the arguments, the requirements, the format and the month, resolves the name to group
// records, fetches one usage record per group and then writes them, either as one JSON list or as
// text through printGroupsUsage. The text report has a single title, under which each group gets
// its own heading and the shared printResources tables in that group's currency. Output of usage
// starts after the last fetch has succeeded, so a failing group leaves no partial report.
void printGroupsUsage(terminal::UI& ui, const std::vector<usagev4::ResourceGroupUsage>& usages, MonthDate month) {
  ui.Say(header("Talvane Cloud Monthly Resource Group Usage On " + monthName(month) + " " +
                std::to_string(month.Year)));
  ui.Say("");
  for (const auto& u : usages) {
    ui.Say(terminal::Colorize("Resource Group " + u.GroupName + " (ID " + u.GroupID + ")", {33, 1}) + "\n");
    printResources(ui, u.Resources, u.CurrencyCode);
  }
}

class ResourceGroupUsageCommand final : public command_registry::Command {
 public:
  ResourceGroupUsageCommand(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                            std::shared_ptr<usagev4::UsageRepository> usageRepo,
                            std::shared_ptr<api::ResourceGroupRepository> groupRepo)
      : ui_(&ui), config_(std::move(config)), usageRepo_(std::move(usageRepo)), groupRepo_(std::move(groupRepo)) {}

  command_registry::CommandMetadata GetMetadata() const override {
    return command_registry::MetadataIn(
        "billing", "resource-group-usage",
        T("Show monthly usage for a resource group (account admin or resource group admin only)"),
        T("${COMMAND_NAME} billing resource-group-usage GROUP_NAME [-d YYYY-MM] [--output FORMAT]"), reportFlags());
  }

  errs::Result<> Run(command_registry::Context& context) override {
    // Exactly one positional argument is accepted. The count is tested first, so wrong usage is
    // reported before any requirement or lookup can fail, and front() below has an element to
    // read.
    if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
    if (auto checked = Requirements{.PublicCloudOnly = true, .HasIAMToken = true, .HasAccount = true}.Check(*config_);
        !checked) {
      return checked;
    }
    auto format = reportFormat(context, *ui_);
    if (!format) return errs::Fail(format.error());
    auto month = parseMonthDate(context.String("d"));
    if (!month) return errs::Fail(month.error());
    const auto account = config_->CurrentAccount();
    const std::string name = context.Args().front();
    // One name can match several groups. A lookup without a match comes back as an error, so the
    // loop below runs at least once.
    auto groups = findResourceGroup(*groupRepo_, account.GUID, name);
    if (!groups) return errs::Fail(groups.error());
    if (format->empty()) {
      ui_->Say(T("Retrieving usage for resource group {{.Group}} under account {{.Account}}...",
                 text::Map{{"Group", terminal::EntityNameColor(name)},
                           {"Account", terminal::EntityNameColor(account.Name)}}));
    }
    const std::string text = formattedMonthDate(*month);
    std::vector<usagev4::ResourceGroupUsage> usages;
    for (const auto& group : *groups) {
      auto usage = usageRepo_->ResourceGroupUsage(account.GUID, group.ID, text);
      if (!usage) return errs::Fail(errs::Wrap(T("Could not get resource group usage data. Error: "), usage.error()));
      usages.push_back(std::move(*usage));
    }
    // The list is encoded as a whole, so a single matching group still gives a list with one
    // element.
    if (*format == "JSON") return uihelpers::PrintPrettyJSON(*ui_, usages);
    ui_->Ok();
    ui_->Say("");
    printGroupsUsage(*ui_, usages, *month);
    return {};
  }

 private:
  // Not owned: the command keeps the address of the UI given to its constructor, so that UI must
  // outlive it.
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<usagev4::UsageRepository> usageRepo_;
  std::shared_ptr<api::ResourceGroupRepository> groupRepo_;
};

}  // namespace

std::shared_ptr<command_registry::Command> NewResourceGroupUsage(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
    std::shared_ptr<usagev4::UsageRepository> usageRepo, std::shared_ptr<api::ResourceGroupRepository> groupRepo) {
  return std::make_shared<ResourceGroupUsageCommand>(ui, std::move(config), std::move(usageRepo),
                                                     std::move(groupRepo));
}

}  // namespace commands::billing
