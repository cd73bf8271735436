// The run: the fatal-error guard, start-up, and the exit paths.
#include "cli/cli.hpp"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>

#include "cli/dependency.hpp"
#include "cli/start.hpp"
#include "cliapp/exit.hpp"
#include "configuration/saves.hpp"
#include "errors/errors.hpp"
#include "errors/exit.hpp"

namespace cli {
namespace {

void flushAll() {
  configuration::FlushSaves();
  std::cout.flush();
  std::cerr.flush();
}

// Prints a non-empty text as a failure; the code the process ends with.
int report(const errs::Error& err) {
  if (const std::string message = err.Text(); !message.empty()) processUI().Failed("%v", {message});
  flushAll();
  return errors::CoreExitCode(err);
}

int runGuarded(const std::vector<std::string>& args) {
  if (args.empty()) throw std::out_of_range("index out of range [0] with length 0");
  main run(initDependency());
  auto result = run.Run(args);
  configuration::FlushSaves();
  if (!result) return report(result.error());
  // A built-in plug-in's command framework asks for its exit code and returns here.
  if (auto code = cliapp::RequestedExitCode(); code && *code != 0) return report(errors::NewExitError(*code, ""));
  return 0;
}

}  // namespace

void ExitWithErr(const std::optional<errs::Error>& err) {
  if (!err) return;
  std::exit(report(*err));
}

int Run(const std::vector<std::string>& args) {
  // A command's changes reach each document once: at its end, or before a child process or a prompt.
  configuration::DeferSaves(true);
  try {
    return runGuarded(args);
  } catch (const std::exception& e) {
    return report(errs::New(std::string("fatal error: ") + e.what()));
  } catch (...) {
    return report(errs::New("fatal error: unknown exception"));
  }
}

}  // namespace cli
