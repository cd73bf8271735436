// The IAM precondition.
#include "commands/iam/requirement.hpp"

#include "commands/requirements.hpp"

namespace commands::iam {

// Builds a requirement set asking for an IAM token and an account, and returns its check result
// unchanged.
errs::Result<> CheckAccountAndIAMRequirement(const core_config::Repository& config) {
  return Requirements{.HasIAMToken = true, .HasAccount = true}.Check(config);
}

}  // namespace commands::iam
