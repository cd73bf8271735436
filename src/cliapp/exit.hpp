// How the application framework ends a run: the replaceable process-wide exit hook and the reporting of
// an action's error.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "common/errs/errs.hpp"

namespace cliapp {

using ExitFunc = std::function<void(int code)>;

/// The process-wide exit hook; by default it flushes the standard streams and notes the code for
/// RequestedExitCode, leaving the end of the process to the program's entry, which writes what waits
/// to be saved first. Replace it by assigning to the reference.
ExitFunc& OsExiter();
/// Calls the current exit hook: asks the run to end with the code. The caller returns at once.
void Exit(int code);
/// Asks the run to end with the code errors::DecideExit gives `err` (its own, 2 for a usage error, else 1);
/// prints nothing. The caller returns at once.
void ExitFor(const errs::Error& err);
/// The code of the first Exit that reached the default hook, if any: the code the process ends with.
std::optional<int> RequestedExitCode();

/// The process-wide error stream of the framework (standard error unless replaced).
std::ostream*& ErrWriter();

/// Reports an action's error and calls the exit hook: the text, when not empty, and a line break go to
/// `errOut`; the code is errors::DecideExit's. Of a multi-error the first member is
/// reported so. Nothing happens without an error.
void HandleExitCoder(const std::optional<errs::Error>& err, std::ostream& errOut);

}  // namespace cliapp
