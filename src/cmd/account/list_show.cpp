// `list` and `show`: the platform accounts of the user, and the targeted account with its linked
// classic-infrastructure account.
#include <cstdint>

#include "api/accounts.hpp"
#include "api/dravine/dravine.hpp"
#include "api/repository_locator.hpp"
#include "cmd/account/account.hpp"
#include "cmd/cli/flags.hpp"
#include "i18n/i18n.hpp"
#include "infra/dv/dv.hpp"
#include "plugin/start.hpp"
#include "veltric/env.hpp"

namespace cmd::account {
namespace {

using i18n::T;

struct List {
  DepPtr dep;

  errs::Result<> Run() {
    auto& ui = dep->UI();
    auto config = dep->CoreConfig();
    ui.Say(T("Retrieving all accounts of {{.UserEmail}}...", text::Map{{"UserEmail", entity(config->UserEmail())}}));
    auto accounts = dep->RepositoryLocator()->AccountRepository()->V1AccountsOfOrigin("BSS");
    if (!accounts) return errs::Fail(accounts.error());
    ui.Ok();
    if (accounts->empty()) {
      ui.Say(T("No account is found"));
      return {};
    }
    auto table = ui.Table({T("Account GUID"), T("Name"), T("State"), T("Owner User ID")});
    for (const auto& a : *accounts) table->Add({a.Guid, a.Name, a.State, a.OwnerUserId});
    table->Print();
    return {};
  }
};

struct Show {
  DepPtr dep;
  ServiceEndpointStatusReader statusReader;
  std::string AccountID;

  errs::Result<> Run() {
    auto config = dep->CoreConfig();
    if (auto checked = checkHasAccount(*config); !checked) return checked;
    const auto account = config->CurrentAccount();
    AccountID = account.GUID;
    dep->UI().Say(T("Retrieving account {{.Account}} of {{.UserEmail}}...",
                    text::Map{{"Account", entity(account.Name)}, {"UserEmail", entity(config->UserEmail())}}));

    auto linked = dep->RepositoryLocator()->AccountRepository()->GetLinkedAccountID(AccountID);
    if (!linked) {
      if (linked.error().Is<api::LinkedOrvidAccountNotFoundError>()) {
        showAccount(T("No linked Dravine account found"), false, "-");
        return {};
      }
      return errs::Fail(linked.error());
    }
    const std::string linkedText = std::to_string(*linked);

    auto started = plugin::InitPluginContext("dravine");
    if (!started) return errs::Fail(started.error());
    const std::shared_ptr<plugin::PluginContext>& context = *started;
    auto configured = context->PluginConfig()->GetInt("orvid_account_id");
    if (!configured) return errs::Fail(configured.error());
    if (*configured != *linked || !statusReader) {
      showAccount(linkedText, true, "-");
      return {};
    }
    const auto status = statusReader(*context);
    showAccount(linkedText, status.Hint, status.Status);
    return {};
  }

  void showAccount(const std::string& linkedText, bool hint, const std::string& status) {
    auto& ui = dep->UI();
    ui.Ok();
    auto table = ui.Table({"", ""});
    table->Add({T("Account ID:"), AccountID});
    table->Add({T("Linked Dravine Account:"), linkedText});
    table->Add({T("Service Endpoint Enabled:"), status});
    table->Print();
    if (hint) {
      ui.Say(T("Linked dravine account access is not initiated. Run '{{.AppName}} dv init' to initiate the dravine "
               "configurations",
               text::Map{{"AppName", veltric::ClientName()}}));
    }
  }
};

}  // namespace

ServiceEndpointStatus ReadServiceEndpointStatus(plugin::PluginContext& context) {
  auto sess = dravine::NewDravineClientSessionFromConfig(context);
  if (!sess) return {"-", true};
  auto connected = dravine::NewNetworkRepository(*sess)->IsConnectedToPrivateEndpointService();
  if (connected) return {*connected ? "true" : "false", false};
  if (const auto* err = connected.error().As<dv::Error>()) {
    if (err->Exception == "Dravine_Exception_EncryptedToken_InvalidToken") return {"-", true};
    if (err->Exception == "Dravine_Exception_NotReady") return {"false", false};
  }
  return {T("Can not get service endpoint status: ") + connected.error().Text(), false};
}

CommandPtr NewListCommand(const DepPtr& dep) {
  auto record = std::make_shared<List>(List{dep});
  auto command = newCommand(dep, "list", T("List all accounts"), "${COMMAND_FULL_NAME}", cli::NoArgs,
                            checkAccountRequirement);
  command->RunE = [record](cmdtree::Command&, const std::vector<std::string>&) { return record->Run(); };
  return command;
}

CommandPtr NewShowCommand(const DepPtr& dep, ServiceEndpointStatusReader statusReader) {
  auto record = std::make_shared<Show>(Show{dep, std::move(statusReader), {}});
  auto command = newCommand(dep, "show", T("Show account details"), "${COMMAND_NAME} account show", nullptr,
                            checkHasIAMToken);
  command->RunE = [record](cmdtree::Command&, const std::vector<std::string>&) { return record->Run(); };
  return command;
}

}  // namespace cmd::account
