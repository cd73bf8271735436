// The file replica commands, each over its shared run.
#include "plugins/dravine/commands/file/replica_commands.hpp"

#include "plugins/dravine/commands/block/protection_common.hpp"

namespace dravine::file {

errs::Result<> ReplicaOrderCommand::Run(cliapp::Context& ctx) const {
  return storage::RunReplicaOrder(storage::Kind::File,
                                  storage::Command{UI, StorageManager, nullptr, Context->CLIName()}, ctx);
}

errs::Result<> ReplicaLocationsCommand::Run(cliapp::Context& ctx) const {
  return storage::RunReplicaLocations(storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

errs::Result<> ReplicaPartnersCommand::Run(cliapp::Context& ctx) const {
  return storage::RunReplicaPartners(storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

errs::Result<> ReplicaFailoverCommand::Run(cliapp::Context& ctx) const {
  return storage::RunReplicaFailover(storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

errs::Result<> ReplicaFailbackCommand::Run(cliapp::Context& ctx) const {
  return storage::RunReplicaFailback(storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

}  // namespace dravine::file
