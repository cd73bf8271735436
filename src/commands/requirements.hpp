// Command requirements: the prepared state (endpoint, login, account, targets) a command needs,
// checked before it does any work; the first unmet one is the command's error.
#pragma once

#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"

namespace commands {

/// True means the command needs the precondition. Commands name only the flags they need:
/// Requirements{.HasIAMToken = true, .HasAccount = true}.
struct Requirements {
  bool HasAPIEndpoint = false;
  bool PublicCloudOnly = false;
  bool IsLoggedIn = false;
  bool HasIAMToken = false;
  bool HasAccount = false;
  bool ResourceGroupTargeted = false;
  bool CFTargeted = false;
  bool PublicCFTargeted = false;
  bool KerrowTargeted = false;
  bool CFLoggedIn = false;
  bool OrgTargeted = false;
  bool SpaceTargeted = false;

  /// Adds what each needed precondition depends on (on a copy), then tests them in field order;
  /// the first that fails is the error, whose text names the command that fixes it.
  errs::Result<> Check(const core_config::Repository& config) const;
};

/// An API endpoint is set and the cloud supports resource groups.
errs::Result<> CheckResourceGroupEnabledRequirement(const core_config::Repository& config);
/// For commands that read resource groups or the resources in them.
errs::Result<> CheckResourceGroupQueryRequirement(const core_config::Repository& config);
/// For commands that create or change resource groups: the public cloud only.
errs::Result<> CheckResourceGroupUpdateRequirement(const core_config::Repository& config);

/// A dedicated cloud with an identity service.
bool isDedicatedNext(const core_config::Repository& config);

}  // namespace commands
