// Host access of a block volume: authorize and revoke hosts, list them with their credentials, set a
// credential's password.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/managers/network.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::block {

struct AccessAuthorizeCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;
  std::shared_ptr<managers::NetworkManager> NetworkManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct AccessRevokeCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;
  std::shared_ptr<managers::NetworkManager> NetworkManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct AccessListCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct AccessPasswordCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const;
};

}  // namespace dravine::block
