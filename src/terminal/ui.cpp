// The terminal UI: output operations and the questions built on prompts.
#include "terminal/ui.hpp"

#include "common/text/format.hpp"
#include "configuration/saves.hpp"
#include "sdk/i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "terminal/stream.hpp"

namespace terminal {

namespace {

// Writes by length with an unformatted write, so a width or fill left set on the stream does not
// pad the text.
void put(std::ostream& out, std::string_view s) {
  if (!out) out.clear();  // write errors are ignored: a failed write must not silence the next one
  out.write(s.data(), static_cast<std::streamsize>(s.size()));
}

std::string fill(std::string_view format, const text::List& args) { return text::SprintfValues(format, args); }

// Without arguments the message is no format and is written unchanged.
std::string fillIfArgs(std::string_view message, const text::List& args) {
  return args.empty() ? std::string(message) : fill(message, args);
}

// Shared by Ask, AskForPassword and ConfirmWithDefault, which differ here only in HideInput.
// SelectOne builds its own options and leaves NoLoop at its default.
PromptOptions askOptions(bool hideInput) {
  PromptOptions options;
  options.HideInput = hideInput;
  options.HideDefault = true;
  options.NoLoop = true;
  return options;
}

}  // namespace

void terminalUI::Say(std::string_view message, const text::List& args) {
  put(*Out, fillIfArgs(message, args) + "\n");
}

// Unlike Say, the text is a format even when args is empty, so a literal percent sign is read as
// the start of a verb. The line goes to Out, not to ErrOut.
void terminalUI::Warn(std::string_view format, const text::List& args) {
  put(*Out, WarningColor(fill(format, args)) + "\n");
}

// Success is reported only once the changes made before it are saved.
void terminalUI::Ok() {
  configuration::SaveBeforeSuccess();
  put(*Out, SuccessColor(sdk::i18n::T("OK")) + "\n");
}

void terminalUI::Error(std::string_view message, const text::List& args) {
  put(*ErrOut, fillIfArgs(message, args) + "\n");
}

// The message passes through Error and so follows the rule of fillIfArgs: with no arguments, "disk
// 100% full" is written unchanged.
void terminalUI::Failed(std::string_view message, const text::List& args) {
  put(*ErrOut, FailureColor(sdk::i18n::T("FAILED")) + "\n");
  Error(message, args);
  put(*ErrOut, "\n");
}

// The message is taken as it stands, not as a format; the questions below fill theirs before
// calling. The prompt is built over the streams of this UI.
terminal::Prompt terminalUI::Prompt(std::string message, std::optional<PromptOptions> options) {
  return terminal::Prompt(std::move(message), {}, options.value_or(PromptOptions{}), *In, *Out);
}

terminal::Prompt terminalUI::ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                           std::optional<PromptOptions> options) {
  return terminal::Prompt(std::move(message), std::move(choices), options.value_or(PromptOptions{}), *In, *Out);
}

errs::Result<std::string> terminalUI::Ask(std::string_view format, const text::List& args) {
  std::string answer;
  auto resolved = Prompt(fill(format, args), askOptions(false)).Resolve(&answer);
  if (!resolved) return errs::Fail(resolved.error());
  return answer;
}

errs::Result<std::string> terminalUI::AskForPassword(std::string_view format, const text::List& args) {
  std::string answer;
  auto resolved =
      Prompt(fill(format, args), askOptions(true)).Resolve(&answer);
  if (!resolved) return errs::Fail(resolved.error());
  return answer;
}

errs::Result<bool> terminalUI::Confirm(std::string_view format, const text::List& args) {
  return ConfirmWithDefault(false, format, args);
}

errs::Result<bool> terminalUI::ConfirmWithDefault(bool defaultBool, std::string_view format, const text::List& args) {
  // The default reaches the prompt only as the starting value of answer: Confirm passes false, so
  // an empty answer gives no.
  bool answer = defaultBool;
  auto resolved = Prompt(fill(format, args), askOptions(false)).Resolve(&answer);
  if (!resolved) return errs::Fail(resolved.error());
  return answer;
}

errs::Result<int> terminalUI::SelectOne(const std::vector<std::string>& choices, std::string_view format,
                                        const text::List& args) {
  std::string chosen;
  PromptOptions options;
  options.HideDefault = true;
  auto resolved = ChoicesPrompt(fill(format, args), choices, options).Resolve(&chosen);
  if (!resolved) return errs::Fail(resolved.error());
  // The prompt yields the chosen text, so the position is found by exact comparison and the first
  // match wins: with choices {"a", "b", "b"}, "b" gives 1, never 2.
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i] == chosen) return static_cast<int>(i);
  }
  // This is a successful result, not an error, so a caller must test for -1 before using it as an
  // index.
  return -1;
}

// The table keeps a pointer to the output stream and writes to it in Print, so the stream must
// outlive the table.
std::unique_ptr<terminal::Table> terminalUI::Table(std::vector<std::string> headers) {
  return NewTable(*Out, std::move(headers));
}

std::unique_ptr<UI> NewStdUI() { return std::make_unique<terminalUI>(Stdin(), Stdout(), Stderr()); }

// The streams are used as given: text is filtered through Printable only if the stream passed in
// does so itself, as Stdout() and Stderr() do.
std::unique_ptr<UI> NewUI(std::istream& in, std::ostream& out, std::ostream& errOut) {
  return std::make_unique<terminalUI>(in, out, errOut);
}

}  // namespace terminal
