// What the block and file twins of the access, replica, snapshot and schedule commands share: one run
// per command, parameterised by the volume kind. Every text, check and option stays the kind's own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/records/network.hpp"
#include "plugins/dravine/commands/block/volume_common.hpp"
#include "plugins/dravine/managers/network.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::storage {

using block::Kind;
using block::KindName;

/// The day names the service takes for the week days 0 (Sunday) to 6.
inline constexpr std::array<std::string_view, 7> kWeekdayNames = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                                                  "THURSDAY", "FRIDAY", "SATURDAY"};

/// A tier the orders accept: 0 (none), 0.25, 2, 4 or 10 IOPS per GB, compared exactly.
bool IsAcceptedTier(double tier);

/// "Order N was placed." and one " > description" line per ordered item, each followed by an empty
/// line; "-" stands for an absent order id or description.
void PrintReceipt(terminal::UI& ui, const datatypes::Container_Product_Order_Receipt& receipt);

/// The name cell of an access-list row of each host kind.
std::string HostName(const managers::ListedAccess::Guest& guest);
std::string HostName(const managers::ListedAccess::Hardware& hardware);
std::string HostName(const managers::ListedSubnet& subnet);
std::string HostName(const managers::ListedAddress& address);

/// The cells of one snapshot-schedule-list row: id, active, type, replication, date_created and the
/// eight property columns.
std::array<std::string, 13> ScheduleRow(const datatypes::Network_Storage_Schedule& schedule);

/// What a run needs of its command record.
struct Command {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;
  std::shared_ptr<managers::NetworkManager> NetworkManager;  // access-authorize and access-revoke only
  std::string CLIName;                                       // the orders' usage hints
  // Whether snapshot-order orders the --tier given (block); otherwise the tier is only checked and the
  // order carries 0, which prices the space at the volume's own tier (file).
  bool OrdersSnapshotTier = false;
};

// The runs. Each checks the positional arguments and options in its command's order, asks where its
// command asks, calls one manager operation and prints the outcome, or returns the exit error.
errs::Result<> RunAccessAuthorize(Kind kind, const Command& cmd, const cliapp::Context& ctx);
errs::Result<> RunAccessRevoke(Kind kind, const Command& cmd, const cliapp::Context& ctx);
errs::Result<> RunAccessList(const Command& cmd, const cliapp::Context& ctx);
errs::Result<> RunAccessPassword(const Command& cmd, const cliapp::Context& ctx);

errs::Result<> RunReplicaOrder(Kind kind, const Command& cmd, const cliapp::Context& ctx);
errs::Result<> RunReplicaLocations(const Command& cmd, const cliapp::Context& ctx);
errs::Result<> RunReplicaPartners(const Command& cmd, const cliapp::Context& ctx);
errs::Result<> RunReplicaFailover(const Command& cmd, const cliapp::Context& ctx);
errs::Result<> RunReplicaFailback(const Command& cmd, const cliapp::Context& ctx);

errs::Result<> RunSnapshotCreate(const Command& cmd, const cliapp::Context& ctx);
errs::Result<> RunSnapshotList(const Command& cmd, const cliapp::Context& ctx);
errs::Result<> RunSnapshotDelete(const Command& cmd, const cliapp::Context& ctx);
errs::Result<> RunSnapshotRestore(Kind kind, const Command& cmd, const cliapp::Context& ctx);
errs::Result<> RunSnapshotOrder(Kind kind, const Command& cmd, const cliapp::Context& ctx);
errs::Result<> RunSnapshotCancel(Kind kind, const Command& cmd, const cliapp::Context& ctx);

errs::Result<> RunSnapshotEnable(const Command& cmd, const cliapp::Context& ctx);
errs::Result<> RunSnapshotDisable(const Command& cmd, const cliapp::Context& ctx);
errs::Result<> RunSnapshotScheduleList(const Command& cmd, const cliapp::Context& ctx);

}  // namespace dravine::storage
