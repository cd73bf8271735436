// The precondition of the service ID, service API key, access group and policy commands.
#pragma once

#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"

namespace commands::iam {

/// An IAM token and a targeted account (and so a login and an API endpoint).
errs::Result<> CheckAccountAndIAMRequirement(const core_config::Repository& config);

}  // namespace commands::iam
