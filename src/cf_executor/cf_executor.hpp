// Runs the Cloud Foundry tool that ships beside the client, sharing the client's configuration
// folder, trace and colour settings and its terminal, and passing on the tool's exit status.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/process/process.hpp"

namespace cf_executor {

struct InvokeOptions {
  /// Do not print the "Invoking" line for this call.
  bool Silent = false;
};

class Interface {
 public:
  virtual ~Interface();
  /// InvokeWithOptions with Silent false.
  virtual errs::Result<> Invoke(const std::vector<std::string>& args) = 0;
  /// Announces the call (masked) on the executor's writer, then runs the tool with the arguments
  /// as given and waits. A non-zero exit status n is an errors::ExitError with code n and no text.
  virtual errs::Result<> InvokeWithOptions(const std::vector<std::string>& args, const InvokeOptions& options) = 0;
};

/// An executor announcing on `out`, which must outlive it.
std::shared_ptr<Interface> NewExecutor(std::ostream& out);

/// As NewExecutor, starting the tool through `launcher` and finding it beside `ownExecutable`
/// (nullopt: the path is unavailable) instead of the process's own.
std::shared_ptr<Interface> NewExecutor(std::ostream& out, process::Launcher& launcher,
                                       std::optional<std::string> ownExecutable);

/// Turns the "Invoking" line off for the rest of the process.
void DisableVerbose();

/// The arguments as announced: the value of every "-p" or "--password" option (the next argument,
/// or what follows "=" in "-p=X") is "******", and so is the password word of "auth" and
/// "create-user" (their second positional argument).
std::vector<std::string> maskArgs(const std::vector<std::string>& args);

/// The tool "cfcli/cf" (with the platform's executable suffix) in the resolved folder of
/// `ownExecutable`, else beside the resolved "vt" found on PATH; nullopt when neither has it.
std::optional<std::string> findCFTool(const std::optional<std::string>& ownExecutable);

}  // namespace cf_executor
