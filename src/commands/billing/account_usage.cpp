// billing account-usage: the month's usage of the current account.
#include "commands/billing/billing.hpp"
#include "common/jsonrec/extra_codecs.hpp"
#include "commands/requirements.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::billing {
namespace {

using i18n::T;

// Fetches one month's usage of the current account and prints it as tables or as JSON. Run chooses
// between two usage repositories by cloud type, and getV4 or getLegacy wraps the reply in
// accountUsage or accountUsageLegacy. Both are Usage objects that own their data, so the rest of
// Run need not know which one it holds. Fetching is finished before any of the report is printed,
// so a failed request leaves no half-printed tables.
std::string accountTitle(MonthDate month) {
  return std::string(kProduct) + " Monthly Account Usage On " + monthName(month) + " " + std::to_string(month.Year);
}

void printSubscription(terminal::UI& ui, const std::vector<usagev4::Subscription>& subscriptions,
                       std::string_view currency) {
  // Without subscriptions the whole section is left out, heading included; the offer and support
  // sections do the same.
  if (subscriptions.empty()) return;
  ui.Say(subHeader("Subscription"));
  auto table = ui.Table(
      {"Subscription", "Start Date", "End Date", "Total", "Starting Balance", "Balance Used", "Remaining Balance"});
  for (const auto& s : subscriptions) {
    // A row stands for a term, not for a subscription: one with two terms fills two rows under the
    // same ID, and one without terms fills none.
    for (const auto& term : s.Terms) {
      table->Add({s.ID, formattedDay(term.StartDate), formattedDay(term.EndDate),
                  formattedCharge(term.Credits.Total, currency), formattedCharge(term.Credits.StartingBalance, currency),
                  formattedCharge(term.Credits.Used, currency), formattedCharge(term.Credits.Balance, currency)});
    }
  }
  table->Print();
  ui.Say("");
}

void printOffer(terminal::UI& ui, const std::vector<usagev4::Offer>& offers, std::string_view currency) {
  if (offers.empty()) return;
  ui.Say(subHeader("Offer"));
  auto table =
      ui.Table({"Offer", "Start Date", "Expiration Date", "Starting Balance", "Balance Used", "Remaining Balance"});
  // An offer has its credits directly on it, without terms, so each offer gives exactly one row.
  for (const auto& o : offers) {
    table->Add({o.ID, formattedDay(o.StartDate), formattedDay(o.ExpirationDate),
                formattedCharge(o.Credits.StartingBalance, currency), formattedCharge(o.Credits.Used, currency),
                formattedCharge(o.Credits.Balance, currency)});
  }
  table->Print();
  ui.Say("");
}

void printSupport(terminal::UI& ui, const std::vector<usagev4::Support>& support, std::string_view currency) {
  if (support.empty()) return;
  ui.Say(subHeader("Support"));
  auto table = ui.Table({"Type", "Charges", "Overage"});
  for (const auto& s : support) {
    // The overage has its own column and is not added to the charges.
    table->Add({s.Type, formattedCharge(s.Cost, currency), formattedCharge(s.Overage, currency)});
  }
  table->Print();
  ui.Say("");
}

// Joins the two replies so that the JSON output is one object with the keys "Summary" and "Usage",
// while the text report takes its sections from both.
struct accountUsageRecord {
  usagev4::AccountUsageSummary Summary;
  usagev4::AccountUsage Usage;

  // The JSON keys are set here. A member added to the record needs an entry in this list as well.
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Summary", &accountUsageRecord::Summary},
                           jsonrec::Field{"Usage", &accountUsageRecord::Usage}};
  }
};

class accountUsage final : public Usage {
 public:
  accountUsage(MonthDate date, accountUsageRecord record) : date_(date), record_(std::move(record)) {}

  errs::Result<> Print(terminal::UI& ui) const override {
    ui.Say(header(accountTitle(date_)));
    ui.Say("");
    // The resources come from the usage reply and the sections below from the summary reply. Each
    // is formatted with the currency code of its own reply, so amount and currency stay together.
    printResources(ui, record_.Usage.Resources, record_.Usage.CurrencyCode);
    const auto& summary = record_.Summary;
    printSubscription(ui, summary.Subscription.Subscriptions, summary.CurrencyCode);
    printOffer(ui, summary.Offers, summary.CurrencyCode);
    printSupport(ui, summary.Support, summary.CurrencyCode);
    return {};
  }
  errs::Result<> PrintJSON(terminal::UI& ui) const override { return uihelpers::PrintPrettyJSON(ui, record_); }

 private:
  MonthDate date_;
  accountUsageRecord record_;
};

// The older report splits the month into a billable and a non-billable half. A half with no usage
// is left out entirely.
class accountUsageLegacy final : public Usage {
 public:
  accountUsageLegacy(MonthDate date, usagev2::AccountUsage usage) : date_(date), usage_(std::move(usage)) {}

  errs::Result<> Print(terminal::UI& ui) const override {
    ui.Say(header(accountTitle(date_)));
    // The test looks at the usage records, not at the summary. The summary tables are therefore
    // printed only along with the usage of their half.
    const bool billable = !usage_.BillableUsage.Empty();
    const bool nonBillable = !usage_.NonBillableUsage.Empty();
    if (!billable && !nonBillable) {
      ui.Say(kNoUsage);
      return {};
    }
    ui.Say("");
    if (billable) {
      printSummary(ui, "Billable Usage Summary", usage_.Summary.BillableUsage);
      printRuntimes(ui, "Billable Runtime Usage", usage_.BillableUsage.Runtimes, false);
      // Containers share the runtime table; the last argument makes the first column show the
      // resource ID instead of the name.
      printRuntimes(ui, "Billable Container Usage", usage_.BillableUsage.Containers, true);
      printServices(ui, "Billable Service Usage", usage_.BillableUsage.Services);
    }
    if (nonBillable) {
      printSummary(ui, "Non Billable Usage Summary", usage_.Summary.NonBillableUsage);
      printRuntimes(ui, "Non Billable Runtime Usage", usage_.NonBillableUsage.Runtimes, false);
      printRuntimes(ui, "Non Billable Container Usage", usage_.NonBillableUsage.Containers, true);
      printServices(ui, "Non Billable Service Usage", usage_.NonBillableUsage.Services);
    }
    return {};
  }
  errs::Result<> PrintJSON(terminal::UI& ui) const override { return uihelpers::PrintPrettyJSON(ui, usage_); }

 private:
  // The running month is still adding up, so its column is headed "Current Charges".
  std::string chargeHeader() const { return isCurMonth(date_) ? "Current Charges" : "Charges"; }
  std::string charge(double amount) const { return formattedCharge(amount, usage_.CurrencyCode); }

  // The first three rows appear even when their cost is 0; support and subscription appear only
  // above 0. With support at 12.5 and subscription at 0 the table has four rows.
  void printSummary(terminal::UI& ui, std::string_view title, const usagev2::AccountUsageSummaryFields& s) const {
    ui.Say(subHeader(title));
    auto table = ui.Table({"Type", chargeHeader()});
    table->Add({"Runtimes", charge(s.RuntimeCost)});
    table->Add({"Containers", charge(s.ContainersCost)});
    table->Add({"Services", charge(s.ServicesCost)});
    if (s.Support.Cost > 0) table->Add({"Support", charge(s.Support.Cost)});
    if (s.Subscription.Cost > 0) table->Add({"Subscription", charge(s.Subscription.Cost)});
    table->Print();
    ui.Say("");
  }

  // Runtimes and containers: the units of the first plan only; containers are named by their ID.
  void printRuntimes(terminal::UI& ui, std::string_view title, const std::vector<usagev2::ResourceUsage>& list,
                     bool byID) const {
    ui.Say(subHeader(title));
    // An empty list keeps its heading and says that there is no usage, so the reader can tell it
    // from a section that was left out.
    if (list.empty()) {
      ui.Say(kNoUsage);
      return;
    }
    auto table = ui.Table({"Item", "Unit", "Usage", chargeHeader()});
    for (const auto& r : list) {
      // front() on an empty vector is undefined behaviour, so a resource without plans has to be
      // skipped first. It gets no row.
      if (r.Plans.empty()) continue;
      // A resource whose first plan has two units and whose second has three gives two rows here.
      for (const auto& u : r.Plans.front().Units) {
        table->Add({byID ? r.ResourceID : r.ResourceName, u.Unit, formattedQuantity(u.Quantity), charge(u.Cost)});
      }
    }
    table->Print();
    ui.Say("");
  }

  // Unlike printRuntimes, this goes through every plan and names it in a column of its own: two
  // plans with two and three units give five rows. Empty plan or unit lists simply add nothing, so
  // no check is needed.
  void printServices(terminal::UI& ui, std::string_view title, const std::vector<usagev2::ResourceUsage>& list) const {
    ui.Say(subHeader(title));
    if (list.empty()) {
      ui.Say(kNoUsage);
      return;
    }
    auto table = ui.Table({"Item", "Plan", "Unit", "Usage", chargeHeader()});
    for (const auto& r : list) {
      for (const auto& p : r.Plans) {
        for (const auto& u : p.Units) {
          table->Add({r.ResourceName, p.PlanName, u.Unit, formattedQuantity(u.Quantity), charge(u.Cost)});
        }
      }
    }
    table->Print();
    ui.Say("");
  }

  MonthDate date_;
  usagev2::AccountUsage usage_;
};

// Holds both repositories, because the cloud type is read from the configuration only when the
// command runs.
class AccountUsageCommand final : public command_registry::Command {
 public:
  // The UI is kept as a plain pointer and must outlive the command.
  AccountUsageCommand(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                      std::shared_ptr<usagev2::UsageRepository> v2UsageRepo,
                      std::shared_ptr<usagev4::UsageRepository> v4UsageRepo)
      : ui_(&ui), config_(std::move(config)), v2UsageRepo_(std::move(v2UsageRepo)),
        v4UsageRepo_(std::move(v4UsageRepo)) {}

  command_registry::CommandMetadata GetMetadata() const override {
    return command_registry::MetadataIn(
        "billing", "account-usage", T("Show monthly usage of the current account (account admin only)"),
        T("${COMMAND_NAME} billing account-usage [-d YYYY-MM] [--output FORMAT]"), reportFlags());
  }

  errs::Result<> Run(command_registry::Context& context) override {
    // This one value picks both the requirements and the repository, so the two cannot disagree.
    // Any cloud type other than exactly "public" takes the older path.
    const bool v4 = config_->CloudType() == "public";
    // The public cloud asks for an identity token and an account; the other path asks for an
    // account, a public Cloud Foundry target and a Cloud Foundry login.
    const auto checked = v4 ? Requirements{.HasIAMToken = true, .HasAccount = true}.Check(*config_)
                            : Requirements{.HasAccount = true, .PublicCFTargeted = true, .CFLoggedIn = true}.Check(
                                  *config_);
    if (!checked) return checked;
    // The format and the month are checked before the request, so a mistyped option costs no
    // network call.
    auto format = reportFormat(context, *ui_);
    if (!format) return errs::Fail(format.error());
    // Read after the requirements check, which has made sure that an account is present.
    const auto account = config_->CurrentAccount();
    auto month = parseMonthDate(context.String("d"));
    if (!month) return errs::Fail(month.error());
    // With an output format requested, the progress line is left out so that the output holds
    // nothing but the data.
    if (format->empty()) {
      ui_->Say(T("Retrieving usage for account {{.Account}}...",
                 text::Map{{"Account", terminal::EntityNameColor(account.Name)}}));
    }
    auto usage = v4 ? getV4(account.GUID, *month) : getLegacy(account.GUID, *month);
    if (!usage) return errs::Fail(usage.error());
    // Returns before Ok and the blank line, which would otherwise stand in front of the JSON and
    // break a parser.
    if (*format == "JSON") return (*usage)->PrintJSON(*ui_);
    ui_->Ok();
    ui_->Say("");
    return (*usage)->Print(*ui_);
  }

 private:
  // Makes two requests with the same month text, so that both halves of the record cover the same
  // month. Both must succeed: if the second fails, the summary already fetched is dropped and the
  // error says which part was missing.
  errs::Result<std::unique_ptr<Usage>> getV4(const std::string& accountID, MonthDate month) {
    const std::string text = formattedMonthDate(month);
    auto summary = v4UsageRepo_->AccountUsageSummary(accountID, text);
    if (!summary) return errs::Fail(errs::Wrap(T("Could not get account usage summary. Error: "), summary.error()));
    auto usage = v4UsageRepo_->AccountUsage(accountID, text);
    if (!usage) return errs::Fail(errs::Wrap(T("Could not get account usage data. Error: "), usage.error()));
    return std::make_unique<accountUsage>(month, accountUsageRecord{std::move(*summary), std::move(*usage)});
  }

  // One request is enough here, because the reply carries the summary along with the detailed
  // usage.
  errs::Result<std::unique_ptr<Usage>> getLegacy(const std::string& accountID, MonthDate month) {
    auto usage = v2UsageRepo_->AccountUsage(accountID, formattedMonthDate(month));
    if (!usage) return errs::Fail(errs::Wrap(T("Could not get account usage data. Error: "), usage.error()));
    return std::make_unique<accountUsageLegacy>(month, std::move(*usage));
  }

  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<usagev2::UsageRepository> v2UsageRepo_;
  std::shared_ptr<usagev4::UsageRepository> v4UsageRepo_;
};

}  // namespace

std::shared_ptr<command_registry::Command> NewAccountUsage(terminal::UI& ui,
                                                           std::shared_ptr<core_config::ReadWriter> config,
                                                           std::shared_ptr<usagev2::UsageRepository> v2UsageRepo,
                                                           std::shared_ptr<usagev4::UsageRepository> v4UsageRepo) {
  return std::make_shared<AccountUsageCommand>(ui, std::move(config), std::move(v2UsageRepo), std::move(v4UsageRepo));
}

}  // namespace commands::billing
