// billing resource-instances-usage: the month's usage of the resource instances of the account,
// an organisation or a resource group.
#include <string>
#include <vector>

#include "commands/billing/billing.hpp"
#include "commands/requirements.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::billing {
namespace {

using i18n::T;

// Reports a month's usage per resource instance, for the whole account or narrowed to an
// organisation or a resource group. Run picks one of three repository calls, and all of them feed
// the same collect callback, which stores each record either as JSON text or as a reduced
// shownInstance. Output follows once every call has succeeded. JSON is written as one list, while
// text goes through printSection, which sorts the billable and the non-billable instances
// separately and prints a table for each.
struct shownMetric {
  std::string Unit;
  double Quantity = 0;
  double Cost = 0;
};

// What the text report shows of an instance: its cells and sort keys.
struct shownInstance {
  // sortInstancesUsage is a template that reads ResourceName, Region, GroupName, OrgName and
  // SpaceName by name, so renaming one of these members breaks its use in printSection.
  std::string InstanceName;
  std::string ResourceName;
  std::string PlanName;
  std::string Region;
  std::string GroupName;
  std::string OrgName;
  std::string SpaceName;
  std::string CurrencyCode;
  std::vector<shownMetric> Usage;

  // Copies the strings and metrics, because the callback receives the record by reference and the
  // row must last until printing. Taking only the displayed fields keeps the memory per instance
  // small.
  explicit shownInstance(const usagev4::InstanceUsage& i)
      : InstanceName(i.InstanceName), ResourceName(i.ResourceName), PlanName(i.PlanName), Region(i.Region),
        GroupName(i.GroupName), OrgName(i.OrgName), SpaceName(i.SpaceName), CurrencyCode(i.CurrencyCode) {
    Usage.reserve(i.Usage.size());
    for (const auto& m : i.Usage) Usage.push_back({m.Unit, m.Quantity, m.Cost});
  }
};

// Sorts the caller's vector in place, then writes all instances into one table as label and value
// rows, with the last two columns used by the metric rows.
void printSection(terminal::UI& ui, std::string_view title, std::vector<shownInstance>& part) {
  sortInstancesUsage(part);
  ui.Say(subHeader(title));
  auto table = ui.Table({"", "", "Usage", "Charges"});
  for (const auto& i : part) {
    table->Add({"Instance", i.InstanceName});
    table->Add({"Resource Type", i.ResourceName});
    table->Add({"Plan", i.PlanName});
    table->Add({"Region", i.Region});
    // An instance with a group name is shown by its group; otherwise its organisation and space
    // rows are printed, even when those are empty.
    if (!i.GroupName.empty()) {
      table->Add({"Resource Group", i.GroupName});
    } else {
      table->Add({"Org", i.OrgName});
      table->Add({"Space", i.SpaceName});
    }
    bool first = true;
    for (const auto& m : i.Usage) {
      // Only the first metric carries the "Unit" label, so two metrics give one row starting with
      // "Unit" and one starting with a blank cell, read as a single block.
      table->Add({first ? "Unit" : "", m.Unit, formattedQuantity(m.Quantity), formattedCharge(m.Cost, i.CurrencyCode)});
      first = false;
    }
    // A blank row closes each instance and sets it apart from the next in the shared table.
    table->Add({""});
  }
  table->Print();
  ui.Say("");
}

class ResourceInstancesUsageCommand final : public command_registry::Command {
 public:
  ResourceInstancesUsageCommand(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                std::shared_ptr<usagev4::UsageRepository> usageRepo,
                                std::shared_ptr<api::AccountRepository> accountRepo,
                                std::shared_ptr<api::OrgRepository> orgRepo,
                                std::shared_ptr<api::ResourceGroupRepository> groupRepo)
      : ui_(&ui), config_(std::move(config)), usageRepo_(std::move(usageRepo)), accountRepo_(std::move(accountRepo)),
        orgRepo_(std::move(orgRepo)), groupRepo_(std::move(groupRepo)) {}

  command_registry::CommandMetadata GetMetadata() const override {
    using command_registry::StringFlag;
    return command_registry::MetadataIn(
        "billing", "resource-instances-usage", T("Show monthly resource instances usage of the current account"),
        T("${COMMAND_NAME} billing resource-instances-usage [-o ORG] [-g RESOURCE_GROUP] [-d YYYY-MM] [--output "
          "FORMAT]"),
        reportFlags({StringFlag("o", T("Filter instances by organization")),
                     StringFlag("g", T("Filter instances by resource group"))}));
  }

  errs::Result<> Run(command_registry::Context& context) override {
    if (auto checked = Requirements{.PublicCloudOnly = true, .HasIAMToken = true, .HasAccount = true}.Check(*config_);
        !checked) {
      return checked;
    }
    auto format = reportFormat(context, *ui_);
    if (!format) return errs::Fail(format.error());
    const std::string org = context.String("o");
    const std::string group = context.String("g");
    // The filters are judged by their text, so an empty -o or -g counts as not given. With
    // neither, the report covers the whole account.
    if (!org.empty() && !group.empty()) {
      return errs::Fail(T("Incorrect usage. Cannot specify both org(-o) and resource group(-g)."));
    }
    auto month = parseMonthDate(context.String("d"));
    if (!month) return errs::Fail(month.error());
    const std::string monthText = formattedMonthDate(*month);
    const auto account = config_->CurrentAccount();
    const bool quiet = !format->empty();

    // Text keeps what it shows of each instance, billable or not (the sections are sorted); JSON keeps each
    // record's compact text and writes the list once every page has arrived (a failing page drops
    // what was read).
    std::vector<shownInstance> billable;
    std::vector<shownInstance> nonBillable;
    uihelpers::HeldJSONList json;
    bool none = true;
    const bool asJSON = *format == "JSON";
    // Shared by all three branches below. It captures locals of Run by reference, so it must not
    // be kept or called after Run returns.
    const usagev4::InstanceStep collect = [&](const usagev4::InstanceUsage& instance) {
      if (asJSON) {
        json.Add(jsonrec::Marshal(instance));
      } else {
        (instance.Billable ? billable : nonBillable).emplace_back(instance);
      }
      // This mark is needed because the two vectors stay empty in JSON mode and could not tell
      // whether a record arrived.
      none = false;
      return true;
    };
    const auto entity = [](const std::string& s) { return terminal::EntityNameColor(s); };

    if (!org.empty()) {
      // Only the organisation filter needs a Cloud Foundry login on top of the requirements
      // checked at the start, so the other two reports work without one.
      if (auto checked = Requirements{.PublicCFTargeted = true, .CFLoggedIn = true}.Check(*config_); !checked) {
        return checked;
      }
      auto orgs = findOrgsInAllRegions(*orgRepo_, org);
      if (!orgs) return errs::Fail(orgs.error());
      // findOrgsInAllRegions fails rather than return an empty list, so front() exists. The usage
      // is then requested under the account owning that organisation, which may differ from the
      // current account.
      auto owner = findOrgAccount(*accountRepo_, orgs->front());
      if (!owner) return errs::Fail(owner.error());
      if (!quiet) {
        ui_->Say(T("Retrieving resource instances usage under org {{.Org}} on {{.Month}}...",
                   text::Map{{"Org", entity(org)}, {"Month", entity(monthText)}}));
      }
      for (const auto& o : *orgs) {
        auto listed = usageRepo_->InstancesUsageInOrganization(owner->Guid, models::OrganizationID{o.Region, o.Guid},
                                                               monthText, collect, {});
        if (!listed) return listed;
      }
    } else if (!group.empty()) {
      auto groups = findResourceGroup(*groupRepo_, account.GUID, group);
      if (!groups) return errs::Fail(groups.error());
      if (!quiet) {
        ui_->Say(T("Retrieving resource instances usage under resource group {{.Group}} on {{.Month}}...",
                   text::Map{{"Group", entity(group)}, {"Month", entity(monthText)}}));
      }
      // Groups that share the name add to the same collections, so the text report mixes their
      // instances and sorts them together instead of printing a section per group.
      for (const auto& g : *groups) {
        auto listed = usageRepo_->InstancesUsageInResourceGroup(account.GUID, g.ID, monthText, collect, {});
        if (!listed) return listed;
      }
    } else {
      if (!quiet) {
        ui_->Say(T("Retrieving resource instances usage under account {{.Account}} on {{.Month}}..",
                   text::Map{{"Account", entity(account.Name)}, {"Month", entity(monthText)}}));
      }
      auto listed = usageRepo_->InstancesUsage(account.GUID, monthText, collect, {});
      if (!listed) return listed;
    }

    if (asJSON) {
      // No instances: null.
      if (none) {
        ui_->Writer() << "null\n";
        return {};
      }
      json.Write(*ui_);
      return {};
    }
    ui_->Ok();
    ui_->Say("");
    if (none) {
      ui_->Say(kNoUsage);
      return {};
    }
    // A kind without instances is skipped along with its heading. Since none is false here, at
    // least one of the two sections is printed.
    if (!billable.empty()) printSection(*ui_, "Billable Usage", billable);
    if (!nonBillable.empty()) printSection(*ui_, "Non Billable Usage", nonBillable);
    return {};
  }

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<usagev4::UsageRepository> usageRepo_;
  std::shared_ptr<api::AccountRepository> accountRepo_;
  std::shared_ptr<api::OrgRepository> orgRepo_;
  std::shared_ptr<api::ResourceGroupRepository> groupRepo_;
};

}  // namespace

std::shared_ptr<command_registry::Command> NewResourceInstancesUsage(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
    std::shared_ptr<usagev4::UsageRepository> usageRepo, std::shared_ptr<api::AccountRepository> accountRepo,
    std::shared_ptr<api::OrgRepository> orgRepo, std::shared_ptr<api::ResourceGroupRepository> groupRepo) {
  return std::make_shared<ResourceInstancesUsageCommand>(ui, std::move(config), std::move(usageRepo),
                                                         std::move(accountRepo), std::move(orgRepo),
                                                         std::move(groupRepo));
}

}  // namespace commands::billing
