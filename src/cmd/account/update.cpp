// `update`: switches the private service endpoints of the targeted account's linked classic-infrastructure
// account, and offers a support ticket when that account is not ready for them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/accounts.hpp"
#include "api/dravine/dravine.hpp"
#include "api/repository_locator.hpp"
#include "cliapp/flag_set.hpp"
#include "cmd/account/account.hpp"
#include "cmd/account/internal.hpp"
#include "cmd/cli/flags.hpp"
#include "commands/requirements.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "infra/dv/dv.hpp"
#include "plugin/start.hpp"
#include "veltric/env.hpp"

namespace cmd::account {
namespace {

using i18n::T;

constexpr const char* kNotReady = "Dravine_Exception_NotReady";
constexpr const char* kTicketTitle = "Enable Service Endpoint connectivity for my account";
constexpr std::int64_t kTicketSubjectID = 1061;

errs::Result<> checkUpdateRequirement(const core_config::Repository& config) {
  return commands::Requirements{.HasIAMToken = true, .HasAccount = true}.Check(config);
}

// The ID of the last group named exactly "Network"; none without one.
std::optional<std::int64_t> networkTicketGroupID(const std::vector<datatypes::Ticket_Group>& groups) {
  std::optional<std::int64_t> id;
  for (const auto& group : groups) {
    if (group.name && *group.name == "Network") id = group.id;
  }
  return id;
}

struct Update {
  DepPtr dep;
  std::string ServiceEndpointEnabled;

  errs::Result<> Run() {
    auto config = dep->CoreConfig();
    if (auto checked = checkUpdateRequirement(*config); !checked) return checked;
    if (ServiceEndpointEnabled.empty()) {
      return errs::Fail(errors::NewInvalidUsageError(T("'--service-endpoint-enable' is required")));
    }
    const auto enable = serviceEndpointSwitch(ServiceEndpointEnabled);
    if (!enable) {
      return errs::Fail(errors::NewInvalidUsageError(T("Input true or false for '--service-endpoint-enable'")));
    }

    const auto account = config->CurrentAccount();
    dep->UI().Say(T("Updating account {{.AccountName}} of {{.UserEmail}}...",
                    text::Map{{"AccountName", entity(account.Name)}, {"UserEmail", entity(config->UserEmail())}}));
    auto linked = dep->RepositoryLocator()->AccountRepository()->GetLinkedAccountID(account.GUID);
    if (!linked) return errs::Fail(linked.error());

    auto started = plugin::InitPluginContext("dravine");
    if (!started) return errs::Fail(started.error());
    const std::shared_ptr<plugin::PluginContext>& context = *started;
    auto sess = dravine::NewDravineClientSessionFromConfig(*context);
    if (!sess) return errs::Fail(sess.error());
    auto configured = context->PluginConfig()->GetInt("orvid_account_id");
    if (!configured) return errs::Fail(configured.error());
    if (*configured != *linked) {
      return errs::Fail(T("Linked dravine account access is not initiated. Run '{{.AppName}} dv init' to initiate "
                          "the dravine configurations",
                          text::Map{{"AppName", veltric::ClientName()}}));
    }

    auto network = dravine::NewNetworkRepository(*sess);
    auto switched = *enable ? network->ConnectPrivateEndpointService() : network->DisconnectPrivateEndpointService();
    if (switched) {
      dep->UI().Ok();
      return {};
    }
    const auto* err = switched.error().As<dv::Error>();
    if (err == nullptr || err->Exception != kNotReady) return errs::Fail(switched.error());
    return offerTicket(*linked, *sess);
  }

  // The linked account has no VRF: asks whether to open a ticket for it, and opens it on yes.
  errs::Result<> offerTicket(std::int64_t linked, const std::shared_ptr<session::Session>& sess) {
    auto& ui = dep->UI();
    const std::string linkedText = std::to_string(linked);
    auto yes = ui.ConfirmWithDefault(
        false, T("Service Endpoint is not available in linked Dravine Account {{.Account}}. Enable VRF(Virtual "
                 "Routing and Forwarding) first to proceed. Learn more about VRF here - {{.VRFLink}}.\n\nDo you want "
                 "to open a ticket to enable it?[y/N]",
                 text::Map{{"Account", linkedText}, {"VRFLink", TC_DV_VRF_DOCS_URL}}));
    if (!yes) return errs::Fail(yes.error());
    if (!*yes) return {};

    auto tickets = dravine::NewTicketRepository(sess);
    auto groups = tickets->GetAllTicketGroups();
    if (!groups) return errs::Fail(groups.error());
    auto ticket = tickets->CreateTicket(
        std::string(kTicketTitle),
        T("We are requesting this account be enabled to use 'Talvane Cloud Service Endpoint'. We understand the "
          "risks and approve the change. Please transfer this ticket directly to the Cloud Network Support "
          "Engineering team."),
        std::nullopt, kTicketSubjectID, networkTicketGroupID(*groups));
    if (!ticket) return errs::Fail(ticket.error());

    const std::string ticketID = std::to_string(ticket->id.value_or(0));
    ui.Say(T("Ticket {{.TicketID}} was opened successfully. Follow the link {{.Portal}}/support/tickets/{{.TicketID}} "
             "to check the details and track the status of the ticket.",
             text::Map{{"TicketID", ticketID}, {"Portal", TC_DV_CUSTOMER_PORTAL_URL}}));
    ui.Say(T("You will be required to login to view this ticket."));
    auto table = ui.Table({"", ""});
    table->Add({T("Account ID: "), linkedText});
    table->Add({T("Ticket: "), ticket->title.value_or("")});
    table->Print();
    return {};
  }
};

}  // namespace

std::optional<bool> serviceEndpointSwitch(std::string_view value) { return cliapp::ParseBool(value); }

CommandPtr NewUpdateCommand(const DepPtr& dep) {
  auto record = std::make_shared<Update>(Update{dep, {}});
  auto command = newCommand(dep, "update", T("Update target account"),
                            "${COMMAND_NAME} account update (--service-endpoint-enable true | false)", cli::NoArgs,
                            checkUpdateRequirement);
  command->RunE = [record](cmdtree::Command&, const std::vector<std::string>&) { return record->Run(); };
  command->Flags().StringVar(&record->ServiceEndpointEnabled, "service-endpoint-enable", "",
                             T("Enable or disable service endpoints connectivity for dravine account."));
  return command;
}

}  // namespace cmd::account
