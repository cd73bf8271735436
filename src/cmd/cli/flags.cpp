// The shared options, the argument checks and deprecated copies of tree commands.
#include "cmd/cli/flags.hpp"

#include <algorithm>
#include <cctype>

#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace cmd::cli {
namespace {

std::string joinedFormats() {
  std::string out;
  for (const auto& format : SupportedOutputFormats()) {
    if (!out.empty()) out += ", ";
    out += format;
  }
  return out;
}

std::string outputUsage() {
  return i18n::T("Specify output format, only '{{.Formats}}' is supported. This option is exclusive with '--guid'.",
                 text::Map{{"Formats", joinedFormats()}});
}

// The boolean words: 1, t, T, TRUE, true, True and 0, f, F, FALSE, false, False.
std::optional<bool> parseBool(const std::string& s) {
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") return true;
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False") return false;
  return std::nullopt;
}

}  // namespace

const std::vector<OutputFormat>& SupportedOutputFormats() {
  static const std::vector<OutputFormat> formats{"JSON"};
  return formats;
}

errs::Result<OutputFormat> ParseOutputFormat(const std::string& text) {
  const std::string upper = text::ToUpperASCII(text);
  for (const auto& format : SupportedOutputFormats()) {
    if (upper == format) return format;
  }
  return errs::Fail(i18n::T("Unsupported output format '{{.Format}}', only '{{.Formats}}' is supported.",
                            text::Map{{"Format", upper}, {"Formats", joinedFormats()}}));
}

errs::Result<> outputFormatValue::Set(const std::string& text) {
  auto format = ParseOutputFormat(text);
  if (!format) return errs::Fail(format.error());
  *target_ = *format;
  return {};
}

void outputFormatValue::AddFlag(cmdtree::Command& command) {
  command.Flags().Var(std::make_shared<outputFormatValue>(target_), "output", outputUsage());
}

errs::Result<> NoArgs(cmdtree::Command&, const std::vector<std::string>& args) {
  if (!args.empty()) return errs::Fail(errors::NewInvalidUsageError(i18n::T("command accepts no argument")));
  return {};
}

cmdtree::Command::RunFunc ExactArgs(size_t n) {
  return [n](cmdtree::Command&, const std::vector<std::string>& args) -> errs::Result<> {
    if (args.size() != n) {
      return errs::Fail(errors::NewInvalidUsageError(
          i18n::T("command accepts {{.Count}} arg(s)", text::Map{{"Count", static_cast<int64_t>(n)}})));
    }
    return {};
  };
}

void AddForceFlag(cmdtree::Command& command, bool* target, const std::string& usage) {
  command.Flags().BoolVarP(target, "force", "f", false, usage);
}

void AddForceDeleteFlag(cmdtree::Command& command, bool* target) {
  AddForceFlag(command, target, i18n::T("Force deletion without confirmation"));
}

void AddShowGUIDFlag(cmdtree::Command& command, bool* target) {
  command.Flags().BoolVar(target, "guid", false,
                          i18n::T("Display the GUID. This option is exclusive with '--output'."));
}

std::optional<bool> GetShowGUID(cmdtree::Command& command) {
  const cmdtree::Flag* flag = command.MergedFlags().Lookup("guid");
  if (flag == nullptr || flag->Value == nullptr) return std::nullopt;
  return parseBool(flag->Value->String());
}

void AddOutputFormatFlag(cmdtree::Command& command, OutputFormat* target) {
  target->clear();
  outputFormatValue(target).AddFlag(command);
}

std::optional<OutputFormat> GetOutputFormat(cmdtree::Command& command) {
  const cmdtree::Flag* flag = command.MergedFlags().Lookup("output");
  if (flag == nullptr || flag->Value == nullptr) return std::nullopt;
  auto format = ParseOutputFormat(flag->Value->String());
  if (!format) return std::nullopt;
  return *format;
}

errs::Result<> CheckFlags(cmdtree::Command& command) {
  const auto format = GetOutputFormat(command);
  const auto guid = GetShowGUID(command);
  if (format && !format->empty() && guid.value_or(false)) {
    return errs::Fail(errors::NewInvalidUsageError(
        i18n::T("cannot specify both GUID(--guid) and output format (--output).")));
  }
  return {};
}

std::shared_ptr<cmdtree::Command> DeprecatedCommand::Command() const {
  auto copy = std::make_shared<cmdtree::Command>(*ReplacedBy);
  if (!Use.empty()) copy->Use = Use;
  if (!Short.empty()) copy->Short = Short;
  if (!Long.empty()) copy->Long = Long;
  copy->Hidden = true;
  return copy;
}

}  // namespace cmd::cli
