// The run: the fatal-error guard, start-up, and the exit paths.
#include "cli/cli.hpp"

#include <atomic>
#include <exception>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "cli/dependency.hpp"
#include "cli/start.hpp"
#include "cliapp/exit.hpp"
#include "common/paging/held_items.hpp"
#include "common/process/end_signals.hpp"
#include "configuration/saves.hpp"
#include "errors/errors.hpp"
#include "errors/exit.hpp"

namespace cli {
namespace {

// Thrown from below the command up to Run, on Run's thread: the failure that ends the run.
struct endOfRun {
  errs::Error err;
};

// This thread is inside Run, which catches endOfRun.
thread_local bool onRunThread = false;

// The first failure that could not unwind to Run (raised on another thread, or while unwinding):
// Run reports it once the command has returned.
struct laterFailure {
  std::mutex lock;
  std::optional<errs::Error> err;
};

laterFailure& later() {
  static laterFailure slot;
  return slot;
}

std::optional<errs::Error> takeLater() {
  auto& slot = later();
  std::lock_guard guard(slot.lock);
  return std::exchange(slot.err, std::nullopt);
}

// The record of the run being dispatched, whose stores' failures the success check looks at.
std::atomic<dependency*> runningRecord{nullptr};

// Before the run reports success: a save the run needs that has failed ends the run there, so that no
// change that was not saved is reported as made.
void endAtAFailedSave() {
  dependency* record = runningRecord.load();
  if (record == nullptr) return;
  if (auto failed = record->NeededStoresFailure()) ExitWithErr(*failed);
}

void flushAll() {
  configuration::FlushSaves();
  std::cout.flush();
  std::cerr.flush();
}

// The run's failure, if any: the command's error, or the code a built-in plug-in's framework asked for.
std::optional<errs::Error> runCommand(const std::vector<std::string>& args) {
  if (args.empty()) throw std::out_of_range("index out of range [0] with length 0");
  main run(initDependency());
  runningRecord = run.dep.get();
  struct forget {
    ~forget() { runningRecord = nullptr; }
  } forgetting;
  configuration::OnSuccessAfterSaves(&endAtAFailedSave);
  auto result = run.Run(args);
  configuration::FlushSaves();
  if (!result) return result.error();
  // A store that failed to save during the command or at its end fails a run that needs it.
  if (auto failed = run.dep->NeededStoresFailure()) return *failed;
  // A built-in plug-in's command framework asks for its exit code and returns here.
  if (auto code = cliapp::RequestedExitCode(); code && *code != 0) return errors::NewExitError(*code, "");
  // What the run held of its replies passed the bound (a table past it printed no row).
  if (paging::HeldOver()) return paging::TooManyItems();
  return std::nullopt;
}

}  // namespace

int Report(const errs::Error& err) {
  if (const std::string message = err.Text(); !message.empty()) processUI().Failed("%v", {message});
  flushAll();
  return errors::CoreExitCode(err);
}

void ExitWithErr(const std::optional<errs::Error>& err) {
  if (!err) return;
  if (onRunThread && std::uncaught_exceptions() == 0) throw endOfRun{*err};
  auto& slot = later();
  std::lock_guard guard(slot.lock);
  if (!slot.err) slot.err = *err;
}

int Run(const std::vector<std::string>& args) {
  // A command's changes reach each document once: at its end, or before a child process or a prompt.
  configuration::DeferSaves(true);
  // An interrupt or termination still writes what waits before the process ends; the watch starts with
  // the first change held back, so a run that holds none starts no thread for it.
  configuration::OnFirstHeldSave([] { process::WatchEndSignals(&configuration::FlushSaves); });
  // A file written (an export, a key file, a document) leaves no temporary copy when a signal ends the run.
  process::WatchEndSignalsFromFirstSave();
  std::optional<errs::Error> failure;
  onRunThread = true;
  try {
    failure = runCommand(args);
  } catch (const endOfRun& end) {
    failure = end.err;
  } catch (const std::exception& e) {
    failure = errs::New(std::string("fatal error: ") + e.what());
  } catch (...) {
    failure = errs::New("fatal error: unknown exception");
  }
  // A failure while the failure is reported waits for no one.
  onRunThread = false;
  // A run asked to end meanwhile ends by that signal, reporting nothing more.
  process::AwaitEnd();
  if (!failure) failure = takeLater();
  return failure ? Report(*failure) : 0;
}

}  // namespace cli
