// The terminal UI through which every command speaks: lines, warnings, OK/FAILED, questions, tables.
#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "terminal/prompt.hpp"
#include "terminal/table.hpp"

namespace terminal {

/// Where an operation takes a format and arguments, the arguments fill printf-style verbs:
/// ui.Say("Deleting %s...", {name}).
class UI {
 public:
  virtual ~UI() = default;

  /// Asks once; an empty answer gives "".
  virtual errs::Result<std::string> Ask(std::string_view format, const text::List& args = {}) = 0;
  /// As Ask, reading without echo on a console.
  virtual errs::Result<std::string> AskForPassword(std::string_view format, const text::List& args = {}) = 0;
  virtual terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                         std::optional<PromptOptions> options = std::nullopt) = 0;
  /// Asks once for y, yes, n or no (any case); an empty answer gives no.
  virtual errs::Result<bool> Confirm(std::string_view format, const text::List& args = {}) = 0;
  virtual errs::Result<bool> ConfirmWithDefault(bool defaultBool, std::string_view format,
                                                const text::List& args = {}) = 0;
  /// "FAILED", the message, an empty line, on the error stream.
  virtual void Failed(std::string_view message, const text::List& args = {}) = 0;
  virtual void Ok() = 0;
  virtual terminal::Prompt Prompt(std::string message, std::optional<PromptOptions> options = std::nullopt) = 0;
  /// The message and "\n"; with arguments the message is a format, without it is written unchanged.
  virtual void Say(std::string_view message, const text::List& args = {}) = 0;
  /// The position of the chosen choice; -1 for an empty answer (unless a choice is empty).
  virtual errs::Result<int> SelectOne(const std::vector<std::string>& choices, std::string_view format,
                                      const text::List& args = {}) = 0;
  virtual std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) = 0;
  virtual void Warn(std::string_view format, const text::List& args = {}) = 0;
  /// The output stream, for raw and JSON output.
  virtual std::ostream& Writer() = 0;
};

class terminalUI final : public UI {
 public:
  terminalUI(std::istream& in, std::ostream& out, std::ostream& errOut) : In(&in), Out(&out), ErrOut(&errOut) {}

  errs::Result<std::string> Ask(std::string_view format, const text::List& args = {}) override;
  errs::Result<std::string> AskForPassword(std::string_view format, const text::List& args = {}) override;
  terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                 std::optional<PromptOptions> options = std::nullopt) override;
  errs::Result<bool> Confirm(std::string_view format, const text::List& args = {}) override;
  errs::Result<bool> ConfirmWithDefault(bool defaultBool, std::string_view format,
                                        const text::List& args = {}) override;
  void Failed(std::string_view message, const text::List& args = {}) override;
  void Ok() override;
  terminal::Prompt Prompt(std::string message, std::optional<PromptOptions> options = std::nullopt) override;
  void Say(std::string_view message, const text::List& args = {}) override;
  errs::Result<int> SelectOne(const std::vector<std::string>& choices, std::string_view format,
                              const text::List& args = {}) override;
  std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) override;
  void Warn(std::string_view format, const text::List& args = {}) override;
  std::ostream& Writer() override { return *Out; }

  /// As Say, to the error stream.
  void Error(std::string_view message, const text::List& args = {});

  std::istream* In;
  std::ostream* Out;
  std::ostream* ErrOut;
};

/// The UI over standard input and the colour-capable standard output and error streams.
std::unique_ptr<UI> NewStdUI();
/// The UI over the given streams, which must outlive it.
std::unique_ptr<UI> NewUI(std::istream& in, std::ostream& out, std::ostream& errOut);

}  // namespace terminal
