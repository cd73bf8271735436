// Prompts: question composition, line and hidden reading, re-asking, and conversion of the answer.
#include "terminal/prompt.hpp"

#include "configuration/saves.hpp"
#include "sdk/i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "terminal/console.hpp"
#include "terminal/prompt_value.hpp"
#include "terminal/stream.hpp"

namespace terminal {

const errs::Error& ErrInputEmpty() {
  static const errs::Error e = errs::New("input is empty");
  return e;
}
const errs::Error& ErrInputNotNumber() {
  static const errs::Error e = errs::New("input is not a number");
  return e;
}
const errs::Error& ErrInputNotFloatNumber() {
  static const errs::Error e = errs::New("input is not a floating point number");
  return e;
}
const errs::Error& ErrInputNotBool() {
  static const errs::Error e = errs::New("input must be 'y', 'n', 'yes' or 'no'");
  return e;
}
const errs::Error& ErrInputOutOfRange() {
  static const errs::Error e = errs::New("input is out of range");
  return e;
}

namespace {

std::string reaskMessage(const errs::Error& err) {
  if (err == ErrInputEmpty()) return sdk::i18n::T("Please enter value.");
  if (err == ErrInputNotNumber()) return sdk::i18n::T("Please enter a valid number.");
  if (err == ErrInputNotFloatNumber()) return sdk::i18n::T("Please enter a valid floating number.");
  if (err == ErrInputNotBool()) return sdk::i18n::T("Please enter 'y', 'n', 'yes' or 'no'.");
  return err.Text();
}

}  // namespace

Prompt::Prompt(std::string message, std::vector<std::string> choices, PromptOptions options, std::istream& reader,
               std::ostream& writer)
    : message_(std::move(message)),
      choices_(std::move(choices)),
      options_(std::move(options)),
      Reader(&reader),
      Writer(&writer) {}

Prompt NewPrompt(std::string message, std::optional<PromptOptions> options) {
  return Prompt(std::move(message), {}, options.value_or(PromptOptions{}), Stdin(), Stdout());
}

Prompt NewChoicesPrompt(std::string message, std::vector<std::string> choices, std::optional<PromptOptions> options) {
  return Prompt(std::move(message), std::move(choices), options.value_or(PromptOptions{}), Stdin(), Stdout());
}

errs::Result<> Prompt::Resolve(Destination dest) {
  if (!choices_.empty()) return resolveChoices(dest);
  return resolveSingle(dest);
}

void Prompt::write(std::string_view s) {
  if (!*Writer) Writer->clear();
  Writer->write(s.data(), static_cast<std::streamsize>(s.size()));
}

errs::Result<std::string> Prompt::singlePrompt(const Destination& dest) const {
  if (std::string invalid = detail::CheckDestination(dest); !invalid.empty()) {
    return errs::Fail(message_ + " (" + invalid + ")");
  }
  if (options_.HideDefault) return message_;
  if (auto b = detail::CurrentBool(dest)) {
    if (options_.Required) return message_ + " [y/n]";
    return message_ + (*b ? " [Y/n]" : " [y/N]");
  }
  if (options_.Required) return message_;
  return message_ + " (" + detail::CurrentText(dest) + ")";
}

errs::Result<std::string> Prompt::choicesPrompt(const Destination& dest) const {
  auto* const* s = std::get_if<std::string*>(&dest);
  if (s == nullptr) {
    return errs::Fail(message_ + " (unsupported destination type: " + std::string(detail::DestinationTypeName(dest)) + ")");
  }
  if (*s == nullptr) return errs::Fail(message_ + " (invalid destination: nil)");
  std::string question = message_;
  for (size_t i = 0; i < choices_.size(); ++i) {
    question += '\n';
    question += std::to_string(i + 1);
    question += ". ";
    question += choices_[i];
  }
  question += sdk::i18n::T("\nEnter a number");
  if (options_.HideDefault || options_.Required) return question;
  std::string current;
  for (size_t i = 0; i < choices_.size(); ++i) {
    if (choices_[i] == **s) current = std::to_string(i + 1);
  }
  return question + " (" + current + ")";
}

errs::Result<std::string> Prompt::readLine() {
  std::string line;
  char c = 0;
  while (Reader->get(c)) {
    if (c == '\n') return detail::TrimSpace(line);
    line += c;
  }
  if (auto* buf = dynamic_cast<FdStreambuf*>(Reader->rdbuf()); buf != nullptr && buf->ReadError() != 0) {
    return errs::Fail(errs::FromErrno(buf->ReadError(), "read"));
  }
  if (Reader->eof()) return errs::Fail("EOF");
  return errs::Fail("read error");
}

errs::Result<std::string> Prompt::read(std::string_view question) {
  configuration::FlushSaves();  // an interrupt during the answer ends the process
  auto ask = [&] {
    write(question);
    write(PromptColor(">"));
    write(" ");
    Writer->flush();
  };
  int fd = StreamFd(*Reader);
  bool console = fd >= 0 && IsConsole(fd);
  errs::Result<std::string> input;
  // Hidden input on a console: the question shows once echo is off.
  if (options_.HideInput && console) {
    input = ReadPassword(fd, ask);
    write("\n");
    return input;
  }
  ask();
  if (options_.HideInput) {
    input = readLine();
    write("\n");
  } else if (console) {
    input = readLine();
  } else {
    input = readLine();
    write((input ? *input : std::string()) + "\n");
  }
  return input;
}

errs::Result<> Prompt::resolveSingle(Destination dest) {
  auto question = singlePrompt(dest);
  if (!question) return errs::Fail(question.error());
  for (;;) {
    auto input = read(*question);
    if (!input) return errs::Fail(errs::Wrap(sdk::i18n::T("Could not read from input: "), input.error()));
    errs::Result<> result;
    if (!input->empty()) {
      if (options_.ValidateFunc) result = options_.ValidateFunc(*input);
      if (result) result = detail::ResolveValue(*input, dest);
    } else if (options_.Required) {
      result = errs::Fail(ErrInputEmpty());
    }
    if (result) return {};
    if (options_.NoLoop) return result;
    write(FailureColor(reaskMessage(result.error())) + "\n");
  }
}

errs::Result<> Prompt::resolveChoices(Destination dest) {
  auto question = choicesPrompt(dest);
  if (!question) return errs::Fail(question.error());
  std::string& target = **std::get_if<std::string*>(&dest);
  for (;;) {
    auto input = read(*question);
    if (!input) return errs::Fail(errs::Wrap(sdk::i18n::T("Could not read from input: "), input.error()));
    errs::Result<> result;
    if (!input->empty()) {
      auto n = detail::ParseInt64(*input);
      if (!n) {
        result = errs::Fail(ErrInputNotNumber());
      } else if (*n < 1 || static_cast<uint64_t>(*n) > choices_.size()) {
        result = errs::Fail(ErrInputOutOfRange());
      } else {
        target = choices_[static_cast<size_t>(*n - 1)];
      }
    } else if (options_.Required) {
      result = errs::Fail(ErrInputEmpty());
    }
    if (result) return {};
    if (options_.NoLoop) return result;
    write(FailureColor(sdk::i18n::T("Please enter a number between 1 to {{.Count}}.",
                                    text::Map{{"Count", choices_.size()}})) +
          "\n");
  }
}

}  // namespace terminal
