// Hidden copies of the account tree's commands for the trees that keep earlier command lines working.
#pragma once

#include <string>

#include "cmd/account/common.hpp"
#include "cmd/cli/flags.hpp"

namespace cmd::account {

/// A hidden copy of `source` (sharing its options and steps), renamed when `use` is not empty.
inline CommandPtr copy(std::string use, CommandPtr source) {
  cli::DeprecatedCommand row;
  row.Use = std::move(use);
  row.ReplacedBy = std::move(source);
  return row.Command();
}

}  // namespace cmd::account
