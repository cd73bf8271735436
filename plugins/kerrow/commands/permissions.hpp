// What creating a Kerrow Environment needs, and the checks the two permission commands share.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/jsonrec/fields.hpp"
#include "plugins/kerrow/api/api.hpp"
#include "plugins/kerrow/api/cf/cf.hpp"
#include "plugins/kerrow/api/iam/iam.hpp"
#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/models/models.hpp"

namespace kerrow::commands {

// The four role records (crn:v1:veltric:public:iam::::role:Administrator, ...).
const models::Role& AdministratorRole();
const models::Role& EditorRole();
const models::Role& ManagerServiceRole();
const models::Role& ViewerRole();

/// The "serviceName" of the policy's first resource entry; "" when none.
std::string getServiceFromPolicy(const iam::AccountPolicy& policy);
bool hasAdminRole(const iam::AccountPolicy& policy);
bool hasEditorRole(const iam::AccountPolicy& policy);
bool hasViewerRole(const iam::AccountPolicy& policy);
bool hasManagerServiceRole(const iam::AccountPolicy& policy);
/// The policy grants the role (or a higher platform role) in the resource group.
bool hasPermission(const iam::AccountPolicy& policy, const std::string& resourceGroupID, const models::Role& wanted);
/// The account service's "user not in the account": an error reply whose body code is 1003 (an APIError along
/// the wrap chain), never a text that merely mentions the code.
bool isUserMissingError(const errs::Error& err);

/// One right the user lacks, in create-permission-get's JSON record.
struct MissingPermission {
  std::string Permission;
  std::string Resource;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"permission", &MissingPermission::Permission},
                           jsonrec::Field{"resource", &MissingPermission::Resource}};
  }
};

/// The six in the order of the table: Kubernetes administrator, object-storage editor and manager,
/// Kerrow editor, organisation auditor, space developer.
std::vector<MissingPermission> allMissingPermissions();

/// The repositories and checks of create-permission-get and create-permission-set.
class permissionCommand : public kerrowCommand {
 public:
  using kerrowCommand::kerrowCommand;
  void Setup(std::shared_ptr<terminal::UI> ui, std::shared_ptr<plugin::PluginContext> context) override;

 protected:
  /// ErrNoKerrowVisibility unless a catalog search for "kerrowsvc" finds an entry.
  errs::Result<> hasKerrowVisibility();
  /// A public Cloud Foundry region with an org and a space targeted; the commands in messages are
  /// uncoloured for JSON output.
  errs::Result<> targetingPublicOrgAndSpace(bool json);

  std::shared_ptr<iam::AccessGroupRepository> accessGroupRepository;
  std::shared_ptr<iam::AccessGroupMemberRepository> accessGroupMemberRepository;
  std::shared_ptr<api::AccountRepository> accountRepository;
  std::shared_ptr<iam::AccountPolicyRepository> accountPolicyRepository;
  std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepository;
  std::shared_ptr<cf::OrgRepository> orgRepository;
  std::shared_ptr<cf::SpaceRepository> spaceRepository;
  std::shared_ptr<api::ResourceCatalogRepository> resourceCatalogRepository;
  std::shared_ptr<api::CFAdminRepository> cfAdminRepo;
};

class PermissionGet : public permissionCommand {
 public:
  using permissionCommand::permissionCommand;
  errs::Result<> Run(cliapp::Context& ctx) override;
};

class PermissionSet : public permissionCommand {
 public:
  using permissionCommand::permissionCommand;
  errs::Result<> Run(cliapp::Context& ctx) override;

 private:
  /// The user in the org (user and auditor) and in the space (developer), where missing.
  errs::Result<> checkAndSetOrgAndSpacePermissions(const std::string& orgGUID, const std::string& orgName,
                                                   const std::string& spaceGUID, const std::string& spaceName,
                                                   const std::string& uaaGUID, const std::string& userName);
};

}  // namespace kerrow::commands
