// `kerrow spaces`: the names of an organisation's spaces.
#include <deque>

#include "cmd/cli/flags.hpp"
#include "cmd/kerrow/internal.hpp"
#include "i18n/i18n.hpp"

namespace cmd::kerrow {
namespace {

using i18n::T;

struct Spaces {
  DepPtr dep;
  std::shared_ptr<cloudcontroller::SpaceRepository> CCSpaceRepository;
  kerrow::EnvOption EnvOption;
  kerrow::OrgOption OrgOption;
  models::OrganizationFields Org;

  errs::Result<> RunE(const std::vector<std::string>&) {
    auto env = resolveEnv(*dep, EnvOption);
    if (!env) return errs::Fail(env.error());
    CCSpaceRepository = env->cc->Spaces();
    auto org = OrgOption.GetOrg(*dep->CoreConfig(), *env->cc->Orgs());
    if (!org) return errs::Fail(org.error());
    Org = std::move(*org);
    return Run();
  }

  errs::Result<> Run() {
    auto& ui = dep->UI();
    ui.Say(T("Getting spaces under organization {{.OrgName}} as {{.UserEmail}}...",
             text::Map{{"OrgName", entity(Org.Name)}, {"UserEmail", entity(dep->CoreConfig()->UserEmail())}}));
    std::deque<models::SpaceFields> spaces;
    auto listed = CCSpaceRepository->ListSpacesInOrg(Org.Guid, [&spaces](const models::SpaceFields& space) {
      spaces.push_back(space);
      return true;
    });
    if (!listed) return listed;
    ui.Ok();
    ui.Say("");
    if (spaces.empty()) {
      ui.Say(T("No space was found"));
      return {};
    }
    auto table = ui.Table({T("Name")});
    for (const auto& space : spaces) table->Add({space.Name});
    table->Print();
    return {};
  }
};

}  // namespace

CommandPtr NewSpacesCommand(const DepPtr& dep) {
  auto record = newRecord<Spaces>(dep);
  auto command = newChild("spaces", T("List all spaces"), T("${COMMAND_NAME} kerrow spaces [-o,--org ORG] [--env ENV]"),
                          cli::NoArgs);
  record->EnvOption.AddFlag(*command);
  record->OrgOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

}  // namespace cmd::kerrow
