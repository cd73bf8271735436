// The exit decision shared by the core and the built-in plug-in children.
#include "errors/exit.hpp"

#include "errors/errors.hpp"

namespace errors {

errs::Error NewUsageTextError(std::string text) { return errs::Make<UsageTextError>(std::move(text)); }

ExitDecision DecideExit(const errs::Error& err) {
  if (const auto* coder = err.As<ExitCoder>()) return {ExitKind::OwnCode, coder->ExitCode()};
  if (err.Is<InvalidUsageError>() || err.Is<UsageKind>()) return {ExitKind::Usage, kUsageExitCode};
  return {ExitKind::Failure, kFailureExitCode};
}

int CoreExitCode(const errs::Error& err) { return DecideExit(err).Code; }

int PluginChildExitCode(const errs::Error& err) { return DecideExit(err).Code; }

}  // namespace errors
