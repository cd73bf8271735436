// The "iam roles" command.
#include "commands/iam/roles.hpp"

#include "commands/requirements.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam {

// Prints a table of roles, either the system-defined ones or those of the service named with
// --service. Run checks the argument count and then the token, announces what it will fetch, makes
// one listing call and prints the result. The OK line appears only once that call has succeeded.
command_registry::CommandMetadata Roles::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "iam", "roles", T("List platform and service defined roles"),
      T("${COMMAND_NAME} iam roles [--service SERVICE_NAME]"),
      {command_registry::StringFlag("service",
                                    T("Name of the service, only list platform defined roles if not specified."))});
}

errs::Result<> Roles::Run(command_registry::Context& context) {
  using i18n::T;
  if (context.NArg() != 0) return errs::Fail(errors::ErrInvalidUsage());
  // No account is asked for here, unlike in CheckAccountAndIAMRequirement.
  if (auto met = Requirements{.HasIAMToken = true}.Check(*config_); !met) return met;

  const std::string userEmail = terminal::EntityNameColor(config_->UserEmail());
  // Declared ahead of the branches so that both listings share the error check below.
  errs::Result<std::vector<models::Role>> roles;
  // Goes by whether the option was given, whereas listRoles in role_lookup.cpp goes by an empty
  // name.
  if (context.IsSet("service")) {
    const std::string service = context.String("service");
    ui_->Say(T("Getting roles of {{.ServiceName}} as {{.UserEmail}}...",
               text::Map{{"ServiceName", terminal::EntityNameColor(service)}, {"UserEmail", userEmail}}));
    roles = roleRepo_->ListServiceRoles(service);
  } else {
    ui_->Say(T("Getting system defined roles as {{.UserEmail}}...", text::Map{{"UserEmail", userEmail}}));
    roles = roleRepo_->ListSystemDefinedRoles();
  }
  if (!roles) return errs::Fail(roles.error());

  ui_->Ok();
  // No roles is a success with its own message, not an error, and no table is printed.
  if (roles->empty()) {
    ui_->Say(T("No roles was found."));
    return {};
  }
  ui_->Say("");
  auto table = ui_->Table({T("Name"), "ID", T("Description")});
  for (const auto& role : *roles) table->Add({role.Name, role.ID.String(), role.Description});
  table->Print();
  return {};
}

std::shared_ptr<Roles> NewRoles(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                std::shared_ptr<api::ServiceRoleRepository> roleRepo) {
  return std::make_shared<Roles>(ui, std::move(config), std::move(roleRepo));
}

}  // namespace commands::iam
