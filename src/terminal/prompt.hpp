// Prompts: ask one question, keep the default on an empty answer, validate and convert into a variable.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"

namespace terminal {

struct PromptOptions {
  bool Required = false;     // an empty answer is not accepted
  bool HideInput = false;    // read without echo
  bool HideDefault = false;  // do not show the default after the message
  bool NoLoop = false;       // return the first input error instead of asking again
  /// Checks a non-empty answer before conversion.
  std::function<errs::Result<>(std::string_view answer)> ValidateFunc;
};

/// The input errors, each made once and compared by identity.
const errs::Error& ErrInputEmpty();           // "input is empty"
const errs::Error& ErrInputNotNumber();       // "input is not a number"
const errs::Error& ErrInputNotFloatNumber();  // "input is not a floating point number"
const errs::Error& ErrInputNotBool();         // "input must be 'y', 'n', 'yes' or 'no'"
const errs::Error& ErrInputOutOfRange();      // "input is out of range"

/// Where Resolve stores the answer. A text::Value holds any value: its current kind decides the
/// conversion (bool, int, uint, float or string) and the answer replaces it.
using Destination = std::variant<bool*, int8_t*, int16_t*, int32_t*, int64_t*, uint8_t*, uint16_t*, uint32_t*,
                                 uint64_t*, float*, double*, std::string*, text::Value*>;

class Prompt {
 public:
  Prompt(std::string message, std::vector<std::string> choices, PromptOptions options, std::istream& reader,
         std::ostream& writer);

  /// Asks until the answer is usable (or once, with NoLoop) and stores it. With choices the destination
  /// must be a text and the answer is the number of a choice.
  errs::Result<> Resolve(Destination dest);

 private:
  errs::Result<> resolveSingle(Destination dest);
  errs::Result<> resolveChoices(Destination dest);
  errs::Result<std::string> singlePrompt(const Destination& dest) const;
  errs::Result<std::string> choicesPrompt(const Destination& dest) const;
  errs::Result<std::string> read(std::string_view question);
  errs::Result<std::string> readLine();
  void write(std::string_view s);

  std::string message_;
  std::vector<std::string> choices_;
  PromptOptions options_;

 public:
  std::istream* Reader;
  std::ostream* Writer;
};

/// A single-value prompt over standard input and output; absent options are all off.
Prompt NewPrompt(std::string message, std::optional<PromptOptions> options = std::nullopt);
/// A choices prompt over standard input and output.
Prompt NewChoicesPrompt(std::string message, std::vector<std::string> choices,
                        std::optional<PromptOptions> options = std::nullopt);

}  // namespace terminal
