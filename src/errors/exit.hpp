// How a failed run ends: the error's kind decides the exit code.
#pragma once

#include <string>

#include "common/errs/errs.hpp"

namespace errors {

inline constexpr int kFailureExitCode = 1;
inline constexpr int kUsageExitCode = 2;

/// Marks an error kind as a wrong command line.
class UsageKind {
 public:
  virtual ~UsageKind() = default;
};

/// A wrong command line with a fixed text of its own (a built-in plug-in's "Invalid usage").
class UsageTextError : public errs::TextError, public UsageKind {
 public:
  using errs::TextError::TextError;
};

errs::Error NewUsageTextError(std::string text);

/// What an error amounts to at the end of a run.
enum class ExitKind {
  OwnCode,  // it carries its own code (ExitCoder), also when wrapped
  Usage,    // a wrong command line: InvalidUsageError or a UsageKind, also when wrapped
  Failure,  // anything else
};

struct ExitDecision {
  ExitKind Kind;
  int Code;  // the ExitCoder's code, kUsageExitCode or kFailureExitCode
};

/// The decision for `err`: the first ExitCoder along the wrap chain gives its own code; else a usage
/// error anywhere along the chain gives kUsageExitCode.
ExitDecision DecideExit(const errs::Error& err);

/// The code the core process ends with for `err`.
int CoreExitCode(const errs::Error& err);

/// The code a built-in plug-in's child process ends with for `err`.
int PluginChildExitCode(const errs::Error& err);

}  // namespace errors
