// The start-up record of a run: records the client's name, runs a built-in plug-in in this process
// when asked, or fills the command registry and dispatches the command line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/dependency.hpp"
#include "common/errs/errs.hpp"

namespace cli {

struct main {
  explicit main(std::shared_ptr<cli::dependency> record) : dep(std::move(record)) {}

  /// The whole dispatch of the command line (the program name first).
  errs::Result<> Run(const std::vector<std::string>& args);
  /// "run-builtin NAME [ARGS...]": starts the built-in plug-in of that name (letter case ignored).
  errs::Result<> runBuiltinPlugin(const std::vector<std::string>& args);

  std::shared_ptr<cli::dependency> dep;
};

}  // namespace cli
