// `kerrow orgs`: the environment's organisations as a table.
#include <deque>

#include "cmd/cli/flags.hpp"
#include "cmd/kerrow/internal.hpp"
#include "i18n/i18n.hpp"

namespace cmd::kerrow {
namespace {

using i18n::T;

template <class List>
void printOrgs(terminal::UI& ui, const List& orgs) {
  if (orgs.empty()) {
    ui.Say(T("No organizations were found."));
    return;
  }
  auto table = ui.Table({T("GUID"), T("Name"), T("Status")});
  for (const auto& org : orgs) table->Add({org.Guid, org.Name, org.Status});
  table->Print();
}

struct Orgs {
  DepPtr dep;
  std::shared_ptr<cloudcontroller::OrgRepository> OrgRepository;
  kerrow::EnvOption EnvOption;

  errs::Result<> RunE(const std::vector<std::string>&) {
    auto env = resolveEnv(*dep, EnvOption);
    if (!env) return errs::Fail(env.error());
    OrgRepository = env->cc->Orgs();
    return Run();
  }

  errs::Result<> Run() {
    auto& ui = dep->UI();
    ui.Say(T("Getting orgs as {{.UserEmail}}...", text::Map{{"UserEmail", entity(dep->CoreConfig()->UserEmail())}}));
    std::deque<models::OrganizationFields> orgs;
    auto listed = OrgRepository->List([&orgs](const models::OrganizationFields& org) {
      orgs.push_back(org);
      return true;
    });
    if (!listed) return listed;
    ui.Ok();
    ui.Say("");
    printOrgs(ui, orgs);
    return {};
  }
};

}  // namespace

CommandPtr NewOrgsCommand(const DepPtr& dep) {
  auto record = newRecord<Orgs>(dep);
  auto command = newChild("orgs", T("List all orgs"), T("${COMMAND_NAME} kerrow orgs [--env ENV]"), cli::NoArgs);
  record->EnvOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

}  // namespace cmd::kerrow
