// Snapshots, snapshot space and snapshot schedules of a block volume.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::block {

struct SnapshotCreateCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct SnapshotListCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct SnapshotDeleteCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct SnapshotRestoreCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct SnapshotOrderCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;
  std::shared_ptr<plugin::PluginContext> Context;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct SnapshotCancelCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct SnapshotEnableCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct SnapshotDisableCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct SnapshotScheduleListCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

}  // namespace dravine::block
