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

namespace cli {
namespace {

[[noreturn]] void exitProcess(int code) {
  configuration::FlushSaves();
  std::cout.flush();
  std::cerr.flush();
  std::exit(code);
}

void runGuarded(const std::vector<std::string>& args) {
  if (args.empty()) throw std::out_of_range("index out of range [0] with length 0");
  main run(initDependency());
  auto result = run.Run(args);
  configuration::FlushSaves();
  if (!result) ExitWithErr(result.error());
  // A built-in plug-in's command framework asks for its exit code and returns here.
  if (auto code = cliapp::RequestedExitCode(); code && *code != 0) ExitWithErr(errors::NewExitError(*code, ""));
}

}  // namespace

void ExitWithErr(const std::optional<errs::Error>& err) {
  if (!err) return;
  const std::string message = err->Text();
  if (!message.empty()) processUI().Failed("%v", {message});
  const auto* coder = dynamic_cast<const errors::ExitCoder*>(&err->Base());
  exitProcess(coder != nullptr ? coder->ExitCode() : 1);
}

void Run(const std::vector<std::string>& args) {
  // A command's changes reach each document once: at its end, or before a child process or a prompt.
  configuration::DeferSaves(true);
  try {
    runGuarded(args);
  } catch (const std::exception& e) {
    ExitWithErr(errs::New(std::string("fatal error: ") + e.what()));
  } catch (...) {
    ExitWithErr(errs::New("fatal error: unknown exception"));
  }
}

}  // namespace cli
