// billing org-usage: the month's usage of every organisation of a name across regions.
#include "commands/billing/billing.hpp"
#include "commands/requirements.hpp"
#include "errors/errors.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::billing {
namespace {

using i18n::T;

// Resolves one organisation name to its matches in the regions, fetches a month of usage for each
// match and prints the result as text or JSON. OrgUsageCommand::Run does the checks and lookups,
// then picks a data source by cloud type: getV4 fills an orgUsage, getLegacy an orgUsageLegacy.
// Both reports implement Usage, so Run finishes the same way for either. A report owns its fetched
// records and the month, and printing makes no further repository calls. The month has to be
// parsed and the organisations found before either getter runs.
std::string title(std::string_view format, MonthDate month) {
  return std::string(kProduct) + " " + std::string(format) + " " + monthName(month) + " " +
         std::to_string(month.Year);
}

// Report for the v4 data: one block per organisation that has resources. Organisations without any
// are left out of the text but stay in the JSON.
class orgUsage final : public Usage {
 public:
  orgUsage(std::vector<usagev4::OrgUsage> usage, MonthDate date) : usage_(std::move(usage)), date_(date) {}

  errs::Result<> Print(terminal::UI& ui) const override {
    ui.Say(header(title("Monthly Organization Usage On", date_)));
    // One organisation with resources is enough to print the report; the no-usage line appears
    // only when all lists are empty, or when there are no organisations at all.
    const bool hasUsage =
        std::any_of(usage_.begin(), usage_.end(), [](const auto& u) { return !u.Resources.empty(); });
    if (!hasUsage) {
      ui.Say(kNoUsage);
      return {};
    }
    ui.Say("");
    for (const auto& u : usage_) {
      if (u.Resources.empty()) continue;
      // The region is taken from the organisation ID in the record. It tells apart blocks whose
      // organisations share the same name.
      const auto region = models::ParseOrganizationID(u.OrgID).Region;
      ui.Say(terminal::Colorize("ORG " + u.OrgName + " | REGION " + region, {33, 1}) + "\n");
      printResources(ui, u.Resources, u.CurrencyCode);
    }
    return {};
  }
  // Serialises the whole vector with no filtering, so an organisation skipped by Print still shows
  // up here.
  errs::Result<> PrintJSON(terminal::UI& ui) const override { return uihelpers::PrintPrettyJSON(ui, usage_); }

 private:
  std::vector<usagev4::OrgUsage> usage_;
  MonthDate date_;
};

// Report for the v2 data, which keeps billable and non-billable usage apart. Rows of all
// organisations are merged into common tables, so each row carries its own region and space.
class orgUsageLegacy final : public Usage {
 public:
  orgUsageLegacy(std::vector<usagev2::OrgUsage> usage, MonthDate date) : usage_(std::move(usage)), date_(date) {}

  errs::Result<> Print(terminal::UI& ui) const override {
    ui.Say(header(title("Monthly Organizations Usage On", date_)));
    // A part counts as present once any organisation has a space in it. With spaces only under
    // BillableUsage, the billable sections print and the non-billable ones are left out
    // altogether.
    const bool billable =
        std::any_of(usage_.begin(), usage_.end(), [](const auto& u) { return !u.BillableUsage.Spaces.empty(); });
    const bool nonBillable =
        std::any_of(usage_.begin(), usage_.end(), [](const auto& u) { return !u.NonBillableUsage.Spaces.empty(); });
    if (!billable && !nonBillable) {
      ui.Say(kNoUsage);
      return {};
    }
    ui.Say("");
    if (billable) printPart(ui, true);
    if (nonBillable) printPart(ui, false);
    return {};
  }
  errs::Result<> PrintJSON(terminal::UI& ui) const override { return uihelpers::PrintPrettyJSON(ui, usage_); }

 private:
  // The wording depends on the reported month: the running month gives "Current Charges", an
  // earlier one gives "Charges".
  std::string chargeHeader() const { return isCurMonth(date_) ? "Current Charges" : "Charges"; }
  static std::string prefix(bool billable) { return billable ? "Billable " : "Non Billable "; }

  // A part can have spaces and still lack, say, containers, so each of the three sections checks
  // for its own empty result and prints its own no-usage line.
  void printPart(terminal::UI& ui, bool billable) const {
    printRuntimes(ui, billable);
    printContainers(ui, billable);
    printServices(ui, billable);
  }

  void printRuntimes(terminal::UI& ui, bool billable) const {
    ui.Say(subHeader(prefix(billable) + "Runtime Usage"));
    const auto apps = aggregatedRuntimesUsage(usage_, billable);
    if (apps.empty()) {
      ui.Say(kNoUsage);
      return;
    }
    auto table = ui.Table({"Instance", "Unit", "Usage", chargeHeader(), "region", "space"});
    for (const auto& app : apps) {
      // One row per usage entry, not per application: an application measured in two units takes
      // two rows with the same instance name. An application with no entries adds none.
      for (const auto& u : app.usage) {
        table->Add({app.instanceName, u.Unit, formattedQuantity(u.Quantity), formattedCharge(u.Cost, app.currencyCode),
                    app.region, app.spaceName});
      }
    }
    table->Print();
    ui.Say("");
  }

  void printContainers(terminal::UI& ui, bool billable) const {
    ui.Say(subHeader(prefix(billable) + "Container Usage"));
    const auto containers = aggregatedContainerUsage(usage_, billable);
    if (containers.empty()) {
      ui.Say(kNoUsage);
      return;
    }
    auto instances = ui.Table({"Instance", "Unit", "Usage", chargeHeader(), "region", "space"});
    for (const auto& c : containers) {
      ui.Say(terminal::EntityNameColor(c.containerID));
      for (const auto& i : c.instances) {
        for (const auto& u : i.usage) {
          instances->Add({i.instanceName, u.Unit, formattedQuantity(u.Quantity),
                          formattedCharge(u.Cost, i.currencyCode), i.region, i.spaceName});
        }
      }
    }
    instances->Print();
    ui.Say("");
    auto overall = ui.Table({"Unit", "Usage", chargeHeader(), "region", "space"});
    // Records whether any container has usage of its own beside that of its instances. If it stays
    // false, the second table is not printed, which avoids a bare header row.
    bool anyOwn = false;
    for (const auto& c : containers) {
      if (c.overall.usage.empty()) continue;
      anyOwn = true;
      ui.Say(terminal::EntityNameColor(c.containerID));
      for (const auto& u : c.overall.usage) {
        overall->Add({u.Unit, formattedQuantity(u.Quantity), formattedCharge(u.Cost, c.overall.currencyCode),
                      c.overall.region, c.overall.spaceName});
      }
    }
    if (!anyOwn) return;
    overall->Print();
    ui.Say("");
  }

  void printServices(terminal::UI& ui, bool billable) const {
    ui.Say(subHeader(prefix(billable) + "Service Usage"));
    const auto services = aggregatedServicesUsage(usage_, billable);
    if (services.empty()) {
      ui.Say(kNoUsage);
      return;
    }
    for (const auto& s : services) {
      ui.Say(terminal::EntityNameColor(s.serviceOfferingName));
      // The table is made inside the loop, so each service offering gets its own, printed under
      // its coloured name before the next one starts.
      auto table = ui.Table({"Instance", "Plan", "Unit", "Usage", chargeHeader(), "Region", "Space"});
      for (const auto& i : s.instances) {
        for (const auto& u : i.usage) {
          table->Add({i.instanceName, i.planID, u.Unit, formattedQuantity(u.Quantity),
                      formattedCharge(u.Cost, i.currencyCode), i.region, i.spaceName});
        }
      }
      table->Print();
      ui.Say("");
    }
  }

  std::vector<usagev2::OrgUsage> usage_;
  MonthDate date_;
};

// The command holds no state between runs; the month, organisations and usage live only inside
// Run.
class OrgUsageCommand final : public command_registry::Command {
 public:
  OrgUsageCommand(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                  std::shared_ptr<usagev2::UsageRepository> v2UsageRepo,
                  std::shared_ptr<usagev4::UsageRepository> v4UsageRepo, std::shared_ptr<api::OrgRepository> orgRepo,
                  std::shared_ptr<api::AccountRepository> accountRepo)
      : ui_(&ui), config_(std::move(config)), v2UsageRepo_(std::move(v2UsageRepo)),
        v4UsageRepo_(std::move(v4UsageRepo)), orgRepo_(std::move(orgRepo)), accountRepo_(std::move(accountRepo)) {}

  command_registry::CommandMetadata GetMetadata() const override {
    return command_registry::MetadataIn(
        "billing", "org-usage", T("Show monthly usage for an org (account admin or org billing manger only)"),
        T("${COMMAND_NAME} billing org-usage ORG_NAME [-d YYYY-MM] [--output FORMAT]"), reportFlags());
  }

  errs::Result<> Run(command_registry::Context& context) override {
    if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
    auto format = reportFormat(context, *ui_);
    if (!format) return errs::Fail(format.error());
    const bool v4 = config_->CloudType() == "public";
    // Both clouds need a targeted CF and a login. The v4 path also needs an IAM token and an
    // account.
    const auto checked =
        v4 ? Requirements{.HasIAMToken = true, .HasAccount = true, .PublicCFTargeted = true, .CFLoggedIn = true}.Check(
                 *config_)
           : Requirements{.PublicCFTargeted = true, .CFLoggedIn = true}.Check(*config_);
    if (!checked) return checked;
    // Parsed ahead of the organisation lookup, so a malformed month fails before that work begins.
    auto month = parseMonthDate(context.String("d"));
    if (!month) return errs::Fail(month.error());
    const std::string name = context.Args().front();
    auto orgs = findOrgsInAllRegions(*orgRepo_, name);
    if (!orgs) return errs::Fail(orgs.error());
    // An empty format means plain text. The progress line is held back for JSON so that it doesn't
    // mix with the document.
    if (format->empty()) {
      ui_->Say(T("Retrieving usage for org {{.Org}}...", text::Map{{"Org", terminal::EntityNameColor(name)}}));
    }
    auto usage = v4 ? getV4(*orgs, *month) : getLegacy(*orgs, *month);
    if (!usage) return errs::Fail(usage.error());
    // JSON returns here, ahead of the OK line and the blank line that belong to the text report.
    if (*format == "JSON") return (*usage)->PrintJSON(*ui_);
    ui_->Ok();
    ui_->Say("");
    return (*usage)->Print(*ui_);
  }

 private:
  // The usages keep the order of orgs, and the first failed request ends the command, so a partial
  // report is never printed.
  errs::Result<std::unique_ptr<Usage>> getV4(const std::vector<models::OrganizationFields>& orgs, MonthDate month) {
    // The account is looked up from the first organisation and used for all the requests below.
    // The list must not be empty, as front() on an empty vector is undefined.
    auto account = findOrgAccount(*accountRepo_, orgs.front());
    if (!account) return errs::Fail(account.error());
    const std::string text = formattedMonthDate(month);
    std::vector<usagev4::OrgUsage> usages;
    for (const auto& org : orgs) {
      // The GUID is paired with its region, because the same name may have matched in several
      // regions.
      auto usage = v4UsageRepo_->OrgUsage(account->Guid, models::OrganizationID{org.Region, org.Guid}, text);
      if (!usage) {
        const text::Map values{{"Org", org.Name}, {"Region", org.Region}};
        return errs::Fail(errs::Wrap(
            T("Could not get usage data for org '{{.Org}}' in region '{{.Region}}'.Error: ", values), usage.error()));
      }
      usages.push_back(std::move(*usage));
    }
    return std::make_unique<orgUsage>(std::move(usages), month);
  }

  // Same shape as getV4 but without an account: the v2 request takes just the GUID, month text and
  // region. A single failure again discards what was collected.
  errs::Result<std::unique_ptr<Usage>> getLegacy(const std::vector<models::OrganizationFields>& orgs,
                                                 MonthDate month) {
    const std::string text = formattedMonthDate(month);
    std::vector<usagev2::OrgUsage> usages;
    for (const auto& org : orgs) {
      auto usage = v2UsageRepo_->OrgUsage(org.Guid, text, org.Region);
      if (!usage) {
        // The cause goes into the message as text here, whereas getV4 wraps the error object
        // itself.
        const text::Map values{{"Org", terminal::EntityNameColor(org.Name)},
                               {"Region", terminal::EntityNameColor(org.Region)},
                               {"Error", usage.error().Text()}};
        return errs::Fail(
            T("Unable to retrieve usage details of org '{{.Org}}' in region '{{.Region}}'. Error: {{.Error}}.",
              values));
      }
      usages.push_back(std::move(*usage));
    }
    return std::make_unique<orgUsageLegacy>(std::move(usages), month);
  }

  // Not owned: the UI has to outlive the command, unlike the repositories, whose ownership is
  // shared.
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<usagev2::UsageRepository> v2UsageRepo_;
  std::shared_ptr<usagev4::UsageRepository> v4UsageRepo_;
  std::shared_ptr<api::OrgRepository> orgRepo_;
  std::shared_ptr<api::AccountRepository> accountRepo_;
};

}  // namespace

// Returns the base type, so callers never need the concrete class, which is private to this
// namespace.
std::shared_ptr<command_registry::Command> NewOrgUsage(terminal::UI& ui,
                                                       std::shared_ptr<core_config::ReadWriter> config,
                                                       std::shared_ptr<usagev2::UsageRepository> v2UsageRepo,
                                                       std::shared_ptr<usagev4::UsageRepository> v4UsageRepo,
                                                       std::shared_ptr<api::OrgRepository> orgRepo,
                                                       std::shared_ptr<api::AccountRepository> accountRepo) {
  return std::make_shared<OrgUsageCommand>(ui, std::move(config), std::move(v2UsageRepo), std::move(v4UsageRepo),
                                           std::move(orgRepo), std::move(accountRepo));
}

}  // namespace commands::billing
