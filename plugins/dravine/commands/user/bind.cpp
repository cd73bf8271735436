// The slots of this folder's commands.
#include "plugins/dravine/commands/user/bind.hpp"

#include "plugins/dravine/commands/user/user.hpp"

namespace dravine::user {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["user-create"] = [deps](cliapp::Context& ctx) {
    return CreateCommand{.UI = deps.UI, .UserManager = deps.UserManager}.Run(ctx);
  };
  table["user-list"] = [deps](cliapp::Context& ctx) {
    return ListCommand{.UI = deps.UI, .UserManager = deps.UserManager}.Run(ctx);
  };
  table["user-delete"] = [deps](cliapp::Context& ctx) {
    return DeleteCommand{.UI = deps.UI, .UserManager = deps.UserManager}.Run(ctx);
  };
  table["user-detail"] = [deps](cliapp::Context& ctx) {
    return DetailsCommand{.UI = deps.UI, .UserManager = deps.UserManager}.Run(ctx);
  };
  table["user-edit-details"] = [deps](cliapp::Context& ctx) {
    return EditCommand{.UI = deps.UI, .UserManager = deps.UserManager}.Run(ctx);
  };
  table["user-edit-permissions"] = [deps](cliapp::Context& ctx) {
    return EditPermissionCommand{.UI = deps.UI, .UserManager = deps.UserManager}.Run(ctx);
  };
  table["user-permissions"] = [deps](cliapp::Context& ctx) {
    return PermissionsCommand{.UI = deps.UI, .UserManager = deps.UserManager}.Run(ctx);
  };
}

}  // namespace dravine::user
