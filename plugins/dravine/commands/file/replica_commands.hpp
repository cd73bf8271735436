// Replicas of a file volume: order, locations, partners, failover and failback.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::file {

struct ReplicaOrderCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;
  std::shared_ptr<plugin::PluginContext> Context;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct ReplicaLocationsCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct ReplicaPartnersCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct ReplicaFailoverCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct ReplicaFailbackCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

}  // namespace dravine::file
