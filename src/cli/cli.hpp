// The whole run of one command line, and how an error ends the process.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"

namespace cli {

/// Builds the dependency record and runs the command line (the program's name first). Returns only
/// when the command succeeded; every failure ends the process here, an unexpected one (an exception)
/// with "fatal error: " and its text and exit code 1.
void Run(const std::vector<std::string>& args);

/// Nothing for no error. Otherwise prints a non-empty text as a failure and ends the process with the
/// error's own exit code (errors::ExitCoder) or 1.
void ExitWithErr(const std::optional<errs::Error>& err);

}  // namespace cli
