// The linked classic-infrastructure account's session and repositories.
#include "api/dravine/dravine.hpp"

#include <chrono>

#include "i18n/i18n.hpp"
#include "infra/services/account.hpp"
#include "infra/services/network.hpp"
#include "infra/services/ticket.hpp"
#include "plugins/dravine/client/endpoint.hpp"
#include "plugins/dravine/client/session.hpp"
#include "veltric/env.hpp"

namespace dravine {

errs::Result<std::shared_ptr<session::Session>> NewDravineClientSessionFromConfig(
    const plugin::PluginContext& context) {
  const std::string endpoint = client::GetDVApiEndPoint(context, true);
  auto config = context.PluginConfig();
  std::int64_t userId = 0;
  std::string token;
  if (config) {
    auto id = config->GetInt("orvid_user_id");
    if (!id) return std::unexpected(id.error());
    userId = *id;
    auto text = config->GetString("orvid_token");
    if (!text) return std::unexpected(text.error());
    token = std::move(*text);
  }
  if (userId == 0 || token.empty() || endpoint.empty()) {
    return errs::Fail(
        i18n::T("Linked dravine account access is not initiated. Run '{{.AppName}} dv init' to "
                "initiate the dravine configurations",
                text::Map{{"AppName", veltric::ClientName()}}));
  }
  auto sess = std::make_shared<session::Session>();
  sess->Endpoint = endpoint;
  sess->Debug = client::TraceOn(context.Trace());
  sess->Timeout = std::chrono::seconds(context.HTTPTimeout() > 0 ? context.HTTPTimeout() : 0);
  sess->UserId = userId;
  sess->AuthToken = std::move(token);
  sess->AppendUserAgent(client::kProductText);
  return sess;
}

NetworkRepository::~NetworkRepository() = default;
TicketRepository::~TicketRepository() = default;

namespace {

class networkRepository final : public NetworkRepository {
 public:
  explicit networkRepository(std::shared_ptr<session::Session> sess)
      : session_(std::move(sess)), NetworkService(services::GetNetworkService(*session_)) {}

  errs::Result<> DisconnectPrivateEndpointService() override {
    auto done = NetworkService.DisconnectPrivateEndpointService();
    if (!done) return std::unexpected(done.error());
    return {};
  }
  errs::Result<> ConnectPrivateEndpointService() override {
    auto done = NetworkService.ConnectPrivateEndpointService();
    if (!done) return std::unexpected(done.error());
    return {};
  }
  errs::Result<bool> IsConnectedToPrivateEndpointService() override {
    return NetworkService.IsConnectedToPrivateEndpointService();
  }

 private:
  std::shared_ptr<session::Session> session_;  // the handle refers to it

 public:
  services::Network NetworkService;
};

class ticketRepository final : public TicketRepository {
 public:
  explicit ticketRepository(std::shared_ptr<session::Session> sess)
      : session_(std::move(sess)),
        AccountService(services::GetAccountService(*session_)),
        TicketService(services::GetTicketService(*session_)) {}

  errs::Result<datatypes::Ticket> CreateTicket(const std::optional<std::string>& title,
                                               const std::optional<std::string>& contents,
                                               std::optional<std::int64_t> priority,
                                               std::optional<std::int64_t> subjectId,
                                               std::optional<std::int64_t> groupId) override {
    auto user = AccountService.GetCurrentUser();
    if (!user) return std::unexpected(user.error());
    datatypes::Ticket ticket;
    ticket.assignedUserId = user->id;
    ticket.title = title;
    ticket.subjectId = subjectId;
    ticket.groupId = groupId;
    ticket.priority = priority;
    return TicketService.CreateStandardTicket(ticket, contents, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                              std::nullopt, std::nullopt);
  }

  errs::Result<std::vector<datatypes::Ticket_Group>> GetAllTicketGroups() override {
    return TicketService.GetAllTicketGroups();
  }

 private:
  std::shared_ptr<session::Session> session_;  // the handles refer to it

 public:
  services::Account AccountService;
  services::Ticket TicketService;
};

}  // namespace

std::unique_ptr<NetworkRepository> NewNetworkRepository(std::shared_ptr<session::Session> sess) {
  return std::make_unique<networkRepository>(std::move(sess));
}

std::unique_ptr<TicketRepository> NewTicketRepository(std::shared_ptr<session::Session> sess) {
  return std::make_unique<ticketRepository>(std::move(sess));
}

}  // namespace dravine
