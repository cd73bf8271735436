// The exit hook and the reporting of an action's error.
#include "cliapp/exit.hpp"

#include <atomic>
#include <climits>
#include <iostream>

#include "errors/errors.hpp"
#include "errors/exit.hpp"

namespace cliapp {

namespace {

constexpr int kNoCode = INT_MIN;
std::atomic<int> requestedCode{kNoCode};

}  // namespace

ExitFunc& OsExiter() {
  static ExitFunc exiter = [](int code) {
    std::cout.flush();
    std::cerr.flush();
    int none = kNoCode;
    requestedCode.compare_exchange_strong(none, code);  // the first code asked for is the one
  };
  return exiter;
}

std::optional<int> RequestedExitCode() {
  const int code = requestedCode.load();
  if (code == kNoCode) return std::nullopt;
  return code;
}

void Exit(int code) {
  // A copy, so that a hook may replace itself.
  const ExitFunc hook = OsExiter();
  hook(code);
}

void ExitFor(const errs::Error& err) { Exit(errors::DecideExit(err).Code); }

std::ostream*& ErrWriter() {
  static std::ostream* writer = &std::cerr;
  return writer;
}

void HandleExitCoder(const std::optional<errs::Error>& err, std::ostream& errOut) {
  if (!err) return;
  const errs::Error* reported = &*err;
  if (const auto* multi = err->As<errors::MultiError>(); multi != nullptr && !multi->Errors.empty()) {
    reported = &multi->Errors.front();
  }
  const std::string message = reported->Text();
  if (!message.empty()) errOut << message << '\n';
  errOut.flush();
  ExitFor(*reported);
}

}  // namespace cliapp
