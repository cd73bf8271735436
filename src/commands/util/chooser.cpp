// The numbered chooser.
#include "commands/util/chooser.hpp"

#include <charconv>
#include <cstdint>

#include "common/text/value.hpp"
#include "i18n/i18n.hpp"

namespace commands::util {

errs::Result<size_t> ChooseNumbered(terminal::UI& ui, const NumberedChoice& choice) {
  ui.Say(choice.Heading);
  std::vector<std::string> headers{i18n::T("Index")};
  headers.insert(headers.end(), choice.Columns.begin(), choice.Columns.end());
  auto table = ui.Table(std::move(headers));
  for (size_t i = 0; i < choice.Rows.size(); ++i) {
    std::vector<std::string> row{std::to_string(i + 1)};
    row.insert(row.end(), choice.Rows[i].begin(), choice.Rows[i].end());
    table->Add(row);
  }
  table->Print();
  if (choice.BlankLineAfterTable) ui.Say("");

  const size_t upper = choice.Rows.size();
  const text::Map values{{"Upper", upper}};
  const std::string refusal =
      choice.Refusal.empty()
          ? i18n::T("Incorrect input. Enter a number between 1 and {{.Upper}}. Please try again.", values)
          : choice.Refusal;
  terminal::PromptOptions options;
  options.Required = true;
  options.ValidateFunc = [&](std::string_view answer) -> errs::Result<> {
    int64_t n = 0;
    auto [end, ec] = std::from_chars(answer.data(), answer.data() + answer.size(), n);
    if (ec != std::errc() || end != answer.data() + answer.size() || n < 1 || static_cast<uint64_t>(n) > upper) {
      return errs::Fail(refusal);
    }
    return {};
  };
  int64_t picked = 0;
  const std::string prompt = choice.Prompt.empty() ? i18n::T("Enter a number [1..{{.Upper}}]:", values) : choice.Prompt;
  if (auto resolved = ui.Prompt(prompt, options).Resolve(&picked); !resolved) {
    return errs::Fail(resolved.error());
  }
  return static_cast<size_t>(picked - 1);
}

errs::Result<int> ChooseListed(terminal::UI& ui, const ListedChoice& choice) {
  if (choice.BlankLineBefore) ui.Say("");
  terminal::PromptOptions options;
  options.Required = choice.Required;
  options.HideDefault = true;
  std::string answer;
  auto resolved = ui.ChoicesPrompt(choice.Message, choice.Choices, options).Resolve(&answer);
  if (!resolved) return errs::Fail(resolved.error());
  if (answer.empty()) return -1;
  for (size_t i = 0; i < choice.Choices.size(); ++i) {
    if (choice.Choices[i] == answer) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace commands::util
