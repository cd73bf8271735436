// The whole run of one command line, and how an error ends the process.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"

namespace cli {

/// Builds the dependency record and runs the command line (the program's name first); returns the code
/// the process ends with, after the waiting saves are written. A failure is reported here (Report), an
/// unexpected one (an exception) as "fatal error: " and its text, with code 1.
int Run(const std::vector<std::string>& args);

/// Nothing for no error. Otherwise ends the run with the error (a failure deep below the command, such
/// as a configured locale without a catalogue): on Run's thread it unwinds to Run, which reports it and
/// returns its code; raised elsewhere (another thread, or while unwinding), Run reports it when the
/// command has returned.
void ExitWithErr(const std::optional<errs::Error>& err);

/// Prints a non-empty text as a failure, writes the waiting saves and flushes the standard streams;
/// returns errors::CoreExitCode of the error.
int Report(const errs::Error& err);

}  // namespace cli
