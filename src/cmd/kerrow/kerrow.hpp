// The `kerrow` command tree: organisations, spaces, users and roles of one Kerrow Environment, reached
// through the environment admin service. Constructors only store what they are given and register their
// options; clients and repositories are made when a command runs.
#pragma once

#include <memory>
#include <string>

#include "cmd/dependency/dependency.hpp"
#include "cmdtree/command.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/cf.hpp"

namespace api {
class AccountRepository;
}
namespace cfadmin {
class KerrowInstanceRepository;
class OrgRepository;
class SpaceRepository;
class UserRepository;
}  // namespace cfadmin
namespace cloudcontroller {
class Client;
class OrgRepository;
}  // namespace cloudcontroller
namespace rest {
struct Client;
}

namespace cmd::kerrow {

/// The repositories the tree takes from the core's locator.
class RepositoryLocator {
 public:
  virtual ~RepositoryLocator() = default;
  virtual std::shared_ptr<api::AccountRepository> AccountRepository() const = 0;
  virtual std::shared_ptr<cfadmin::KerrowInstanceRepository> KerrowInstanceRepository() const = 0;
  virtual std::shared_ptr<cfadmin::OrgRepository> KerrowOrgRepository() const = 0;
  virtual std::shared_ptr<cfadmin::SpaceRepository> KerrowSpaceRepository() const = 0;
  virtual std::shared_ptr<cfadmin::UserRepository> KerrowUserRepository() const = 0;
};

/// What the tree's commands are built from.
class Dependency {
 public:
  virtual ~Dependency() = default;
  virtual std::shared_ptr<core_config::Repository> CoreConfig() const = 0;
  virtual std::shared_ptr<rest::Client> RESTClient() const = 0;
  virtual std::shared_ptr<kerrow::RepositoryLocator> RepositoryLocator() const = 0;
  virtual dependency::UI& UI() const = 0;
};

using DepPtr = std::shared_ptr<Dependency>;
using CommandPtr = std::shared_ptr<cmdtree::Command>;

/// The core's dependency seen through the tree's narrow interfaces.
DepPtr dependencyWrapper(std::shared_ptr<dependency::Dependency> core);

/// `--env`: the environment by name, else the targeted one.
struct EnvOption {
  std::string EnvName;

  void AddFlag(cmdtree::Command& command);
  errs::Result<std::string> GetEnvID(core_config::Repository& config, cfadmin::KerrowInstanceRepository& instances);
};

/// `-o, --org`: the organisation by name, else the targeted one.
struct OrgOption {
  std::string OrgName;

  void AddFlag(cmdtree::Command& command);
  errs::Result<models::OrganizationFields> GetOrg(core_config::Repository& config, cloudcontroller::OrgRepository& orgs);
};

/// The environment id, checked: empty, "." and ".." name no environment.
errs::Result<std::string> getEnvID(const std::string& name, core_config::Repository& config,
                                   cfadmin::KerrowInstanceRepository& instances);
errs::Result<models::OrganizationFields> getOrg(const std::string& name, core_config::Repository& config,
                                                cloudcontroller::OrgRepository& orgs);

/// The environment's cloud controller below the admin service, sending the IAM token.
std::shared_ptr<cloudcontroller::Client> SetupCCClient(const std::string& envID,
                                                       std::shared_ptr<core_config::Repository> config,
                                                       std::shared_ptr<rest::Client> restClient);

/// The "kerrow" node, its pre-run and its sixteen children.
CommandPtr NewKerrowCommand(std::shared_ptr<dependency::Dependency> dep);

CommandPtr NewOrgsCommand(const DepPtr& dep);
CommandPtr NewOrgCommand(const DepPtr& dep);
CommandPtr NewOrgCreateCommand(const DepPtr& dep);
CommandPtr NewOrgDeleteCommand(const DepPtr& dep);
CommandPtr NewOrgRoleSetCommand(const DepPtr& dep);
CommandPtr NewOrgRoleUnsetCommand(const DepPtr& dep);
CommandPtr NewOrgUsersCommand(const DepPtr& dep);
CommandPtr NewSpacesCommand(const DepPtr& dep);
CommandPtr NewSpaceCommand(const DepPtr& dep);
CommandPtr NewSpaceCreateCommand(const DepPtr& dep);
CommandPtr NewSpaceRenameCommand(const DepPtr& dep);
CommandPtr NewSpaceDeleteCommand(const DepPtr& dep);
CommandPtr NewSpaceRoleSetCommand(const DepPtr& dep);
CommandPtr NewSpaceRoleUnSetCommand(const DepPtr& dep);
CommandPtr NewSpaceRolesCommand(const DepPtr& dep);
CommandPtr NewSpaceUsersCommand(const DepPtr& dep);

}  // namespace cmd::kerrow
