// `kerrow org-create`: a new organisation with the caller as its manager.
#include "api/cfadmin/cfadmin.hpp"
#include "cmd/cli/flags.hpp"
#include "cmd/kerrow/internal.hpp"
#include "i18n/i18n.hpp"

namespace cmd::kerrow {
namespace {

using i18n::T;

struct OrgCreate {
  DepPtr dep;
  std::shared_ptr<cloudcontroller::QuotaRepository> CCQuotaRepository;
  kerrow::EnvOption EnvOption;
  std::string QuotaName;
  std::string envID;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto env = resolveEnv(*dep, EnvOption);
    if (!env) return errs::Fail(env.error());
    envID = env->envID;
    CCQuotaRepository = env->cc->Quotas();
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& name) {
    auto& ui = dep->UI();
    const std::string email = dep->CoreConfig()->UserEmail();
    ui.Say(T("Creating org {{.OrgName}} as {{.UserEmail}}...",
             text::Map{{"OrgName", entity(name)}, {"UserEmail", entity(email)}}));
    std::string quotaGUID;
    if (!QuotaName.empty()) {
      auto quota = CCQuotaRepository->FindQuotaByName(QuotaName);
      if (!quota) return errs::Fail(errs::Wrap(T("Could not get quota: "), quota.error()));
      quotaGUID = quota->Guid;
    }
    cfadmin::CreateOrgParams params;
    params.OrgName = name;
    params.QuotaID = quotaGUID;
    params.Users.Managers = std::vector<std::string>{email};
    auto created = dep->RepositoryLocator()->KerrowOrgRepository()->CreateOrg(envID, params);
    if (!created) return created;
    ui.Ok();
    return {};
  }
};

}  // namespace

CommandPtr NewOrgCreateCommand(const DepPtr& dep) {
  auto record = newRecord<OrgCreate>(dep);
  auto command = newChild("org-create", T("Create an org"),
                          T("${COMMAND_NAME} kerrow org-create ORG [-q, --quota QUOTA] [--env ENV]"), cli::ExactArgs(1));
  record->EnvOption.AddFlag(*command);
  command->Flags().StringVarP(&record->QuotaName, "quota", "q", "",
                              T("Quota to assign to the newly created org (use default quota if not specified)"));
  setRun(*command, record);
  return command;
}

}  // namespace cmd::kerrow
