// The slots of the access, replica, snapshot and schedule commands of either volume kind.
#include "plugins/dravine/commands/block/bind.hpp"

#include <string>

#include "plugins/dravine/commands/block/protection_common.hpp"
#include "plugins/dravine/managers/network.hpp"
#include "plugins/dravine/managers/storage.hpp"

namespace dravine::block {

void BindProtection(Kind kind, ActionTable& table, const frame::Deps& deps) {
  const std::string prefix = std::string(KindName(kind)) + "-";
  // The command record each run takes: the host commands also get the network manager, the orders the
  // CLI name for their usage hints and whether the volume kind orders snapshot space at the tier given.
  const storage::Command plain{deps.UI, deps.StorageManager, nullptr, ""};
  const storage::Command hosts{deps.UI, deps.StorageManager, deps.NetworkManager, ""};
  auto ordering = [deps, kind] {
    return storage::Command{deps.UI, deps.StorageManager, nullptr, deps.Context->CLIName(), kind == Kind::Block};
  };

  table[prefix + "access-authorize"] = [kind, hosts](cliapp::Context& ctx) {
    return storage::RunAccessAuthorize(kind, hosts, ctx);
  };
  table[prefix + "access-revoke"] = [kind, hosts](cliapp::Context& ctx) {
    return storage::RunAccessRevoke(kind, hosts, ctx);
  };
  table[prefix + "access-list"] = [plain](cliapp::Context& ctx) { return storage::RunAccessList(plain, ctx); };
  if (kind == Kind::Block) {
    table[prefix + "access-password"] = [plain](cliapp::Context& ctx) {
      return storage::RunAccessPassword(plain, ctx);
    };
  }
  table[prefix + "replica-order"] = [kind, ordering](cliapp::Context& ctx) {
    return storage::RunReplicaOrder(kind, ordering(), ctx);
  };
  table[prefix + "replica-locations"] = [plain](cliapp::Context& ctx) {
    return storage::RunReplicaLocations(plain, ctx);
  };
  table[prefix + "replica-partners"] = [plain](cliapp::Context& ctx) {
    return storage::RunReplicaPartners(plain, ctx);
  };
  table[prefix + "replica-failover"] = [plain](cliapp::Context& ctx) {
    return storage::RunReplicaFailover(plain, ctx);
  };
  table[prefix + "replica-failback"] = [plain](cliapp::Context& ctx) {
    return storage::RunReplicaFailback(plain, ctx);
  };
  table[prefix + "snapshot-create"] = [plain](cliapp::Context& ctx) { return storage::RunSnapshotCreate(plain, ctx); };
  table[prefix + "snapshot-list"] = [plain](cliapp::Context& ctx) { return storage::RunSnapshotList(plain, ctx); };
  table[prefix + "snapshot-delete"] = [plain](cliapp::Context& ctx) { return storage::RunSnapshotDelete(plain, ctx); };
  table[prefix + "snapshot-restore"] = [kind, plain](cliapp::Context& ctx) {
    return storage::RunSnapshotRestore(kind, plain, ctx);
  };
  table[prefix + "snapshot-order"] = [kind, ordering](cliapp::Context& ctx) {
    return storage::RunSnapshotOrder(kind, ordering(), ctx);
  };
  table[prefix + "snapshot-cancel"] = [kind, plain](cliapp::Context& ctx) {
    return storage::RunSnapshotCancel(kind, plain, ctx);
  };
  table[prefix + "snapshot-enable"] = [plain](cliapp::Context& ctx) { return storage::RunSnapshotEnable(plain, ctx); };
  table[prefix + "snapshot-disable"] = [plain](cliapp::Context& ctx) {
    return storage::RunSnapshotDisable(plain, ctx);
  };
  table[prefix + "snapshot-schedule-list"] = [plain](cliapp::Context& ctx) {
    return storage::RunSnapshotScheduleList(plain, ctx);
  };
}

}  // namespace dravine::block
