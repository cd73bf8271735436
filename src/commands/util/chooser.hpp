// The numbered choosers: a table of candidates whose first column is "Index" with a prompt that asks
// until the answer is one of the row numbers, or a message with the candidates listed below it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "terminal/ui.hpp"

namespace commands::util {

/// What one chooser shows; every text is final (translated, placeholders filled).
struct NumberedChoice {
  /// Printed with Say before the table; a leading "\n" gives an empty line first.
  std::string Heading;
  /// The headers after "Index".
  std::vector<std::string> Columns;
  /// One row per candidate, without its number.
  std::vector<std::vector<std::string>> Rows;
  /// An empty line between the table and the prompt.
  bool BlankLineAfterTable = false;
  /// Empty: "Enter a number [1..N]:", N the number of rows.
  std::string Prompt;
  /// Printed (in the failure colour) for an answer that is not a row number; then asked again. Empty:
  /// "Incorrect input. Enter a number between 1 and N. Please try again."
  std::string Refusal;
};

/// The position (from 0) of the chosen row. An empty answer is refused by the prompt itself; input that
/// cannot be read ends the choice with the prompt's error.
errs::Result<size_t> ChooseNumbered(terminal::UI& ui, const NumberedChoice& choice);

/// ChooseNumbered, then the candidate of the chosen row (row i shows candidates[i]).
template <class T>
errs::Result<T> ChooseCandidate(terminal::UI& ui, const NumberedChoice& choice, const std::vector<T>& candidates) {
  auto picked = ChooseNumbered(ui, choice);
  if (!picked) return errs::Fail(picked.error());
  return candidates[*picked];
}

/// A listed choice: the message, then one line "N. text" per choice and "Enter a number"; an answer that
/// is not a choice's number is asked again.
struct ListedChoice {
  std::string Message;
  std::vector<std::string> Choices;
  /// An empty answer is refused and asked again; otherwise it chooses nothing.
  bool Required = false;
  /// An empty line before the message.
  bool BlankLineBefore = true;
};

/// The position of the first choice whose text is the chosen one's; -1 when nothing was chosen. Input
/// that cannot be read ends the choice with the prompt's error.
errs::Result<int> ChooseListed(terminal::UI& ui, const ListedChoice& choice);

}  // namespace commands::util
