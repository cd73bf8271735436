// The whole run of one command line, and how an error ends the process.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"

namespace cli {

/// Builds the dependency record and runs the command line (the program's name first); returns the code
/// the process ends with, after the waiting saves are written. A failure is printed here first, an
/// unexpected one (an exception) as "fatal error: " and its text, with code 1.
int Run(const std::vector<std::string>& args);

/// Nothing for no error. Otherwise prints a non-empty text as a failure and ends the process with
/// errors::CoreExitCode of the error (for failures deep below the run, such as a broken configuration).
void ExitWithErr(const std::optional<errs::Error>& err);

}  // namespace cli
