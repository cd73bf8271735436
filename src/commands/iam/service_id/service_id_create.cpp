// The "iam service-id-create" command.
#include "commands/iam/requirement.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "commands/iam/service_id/service_ids.hpp"
#include "commands/util/util.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_id {

command_registry::CommandMetadata ServiceIDCreate::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "iam", "service-id-create", T("Create a service ID"),
      T("${COMMAND_NAME} iam service-id-create NAME [-d, --description DESCRIPTION] [--lock]"),
      {command_registry::StringFlag("d, description", T("Description of the service ID")),
       command_registry::BoolFlag("lock", T("Lock the service ID when being created"))});
}

errs::Result<> ServiceIDCreate::Run(command_registry::Context& context) {
  using i18n::T;
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = CheckAccountAndIAMRequirement(*config_); !met) return met;

  models::ServiceID request;
  request.Name = context.Args()[0];
  request.BoundTo = util::GenerateAccountBoundToCRN(*config_).String();
  if (context.IsSet("description")) request.Description = context.String("description");
  const text::Map data{{"Name", terminal::EntityNameColor(request.Name)},
                       {"BoundTo", terminal::EntityNameColor(T("current account"))},
                       {"UserEmail", terminal::EntityNameColor(config_->UserEmail())}};
  ui_->Say(T("Creating service ID {{.Name}} bound to {{.BoundTo}} as {{.UserEmail}}...", data));
  auto created = serviceIDRepo_->Create(std::move(request), context.Bool("lock"));
  if (!created) return errs::Fail(created.error());
  ui_->Ok();
  ui_->Say(T("Service ID {{.Name}} is created successfully", data));
  printServiceID(*created, *ui_);
  return {};
}

std::shared_ptr<ServiceIDCreate> NewServiceIDCreate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceIDCreate>(ui, std::move(config), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_id
