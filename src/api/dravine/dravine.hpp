// The linked classic-infrastructure account, reached from the core client: its session from the
// infrastructure plug-in's settings, the private-endpoint network operations and support tickets.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/ticket.hpp"
#include "infra/session/session.hpp"
#include "plugin/plugin_context.hpp"

namespace dravine {

/// A token session on the "/mobile/" form of the plug-in's endpoint, from the settings "orvid_user_id"
/// and "orvid_token" that the plug-in's `init` stored. Either missing (or a user id of 0, or no
/// endpoint) asks the user to run `dv init`; a setting of the wrong kind returns the settings' type
/// error. The trace setting turns the debug log on; the client's HTTP time-out is the time-out.
errs::Result<std::shared_ptr<session::Session>> NewDravineClientSessionFromConfig(const plugin::PluginContext& context);

/// The account's connection to the private service endpoints.
class NetworkRepository {
 public:
  virtual ~NetworkRepository();
  virtual errs::Result<> DisconnectPrivateEndpointService() = 0;
  virtual errs::Result<> ConnectPrivateEndpointService() = 0;
  virtual errs::Result<bool> IsConnectedToPrivateEndpointService() = 0;
};

/// Over the Network service of `sess`, with no options set.
std::unique_ptr<NetworkRepository> NewNetworkRepository(std::shared_ptr<session::Session> sess);

/// Support tickets of the linked account.
class TicketRepository {
 public:
  virtual ~TicketRepository();
  /// A standard ticket assigned to the current infrastructure user; absent values stay unset. A
  /// failing look-up of the current user creates no ticket.
  virtual errs::Result<datatypes::Ticket> CreateTicket(const std::optional<std::string>& title,
                                                       const std::optional<std::string>& contents,
                                                       std::optional<std::int64_t> priority,
                                                       std::optional<std::int64_t> subjectId,
                                                       std::optional<std::int64_t> groupId) = 0;
  virtual errs::Result<std::vector<datatypes::Ticket_Group>> GetAllTicketGroups() = 0;
};

/// Over the Account and Ticket services of `sess`, with no options set.
std::unique_ptr<TicketRepository> NewTicketRepository(std::shared_ptr<session::Session> sess);

}  // namespace dravine
