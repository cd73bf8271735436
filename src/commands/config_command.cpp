// The "config" command.
#include "commands/config_command.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands {
namespace {

using i18n::T;

constexpr std::array<std::string_view, 7> kOptions = {
    "http-timeout", "trace", "color", "locale", "list", "check-version", "usage-stats-collect",
};

// The boolean spellings the setting accepts; anything else is no boolean.
std::optional<bool> parseBool(std::string_view value) {
  for (std::string_view yes : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (value == yes) return true;
  }
  for (std::string_view no : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (value == no) return false;
  }
  return std::nullopt;
}

std::unexpected<errs::Error> usageError() { return errs::Fail(errors::ErrInvalidUsage()); }

// One row of the listing; an empty value shows as "-".
void printConfig(terminal::Table& table, const std::string& name, const std::string& value) {
  table.Add({name, value.empty() ? "-" : value});
}

}  // namespace

command_registry::CommandMetadata Config::GetMetadata() const {
  command_registry::CommandMetadata metadata;
  metadata.Name = "config";
  metadata.Description = T("Write default values to the config");
  metadata.Usage = T(
      "${COMMAND_NAME} config [--http-timeout TIMEOUT_IN_SECONDS] [--trace true | false | path/to/file] [--color true "
      "| false] [--locale (LOCALE | CLEAR)] [--check-version (true | false)] [--usage-stats-collect (true | false)] "
      "| --list");
  metadata.Flags = {
      command_registry::IntFlag("http-timeout", T("Timeout for HTTP requests"), 60),
      command_registry::StringFlag("trace", T("Trace HTTP requests")),
      command_registry::StringFlag("color", T("Enable or disable color")),
      command_registry::StringFlag("locale",
                                   T("Set default locale. If LOCALE is CLEAR, previous locale is deleted.")),
      command_registry::StringFlag("check-version",
                                   T("Enable or disable version check when setting API endpoint or logging in.")),
      command_registry::StringFlag("usage-stats-collect",
                                   T("Enable or disable CLI collecting usage statistics for analytics.")),
      command_registry::BoolFlag("list", T("List all configurations")),
  };
  return metadata;
}

errs::Result<> Config::Run(command_registry::Context& context) {
  std::string_view given;
  for (std::string_view option : kOptions) {
    if (context.IsSet(option)) {
      given = option;
      break;
    }
  }
  if (given.empty()) return usageError();

  if (given == "http-timeout") return setHTTPTimeout(context);
  if (given == "trace") {
    config_->SetTrace(context.String("trace"));
    return {};
  }
  if (given == "color") return setColorEnabled(context.String("color"));
  if (given == "locale") return setLocale(context.String("locale"));
  if (given == "list") {
    list();
    return {};
  }
  if (given == "check-version") return setCheckVersionEnabled(context.String("check-version"));
  return setUsageStatsEnabled(context.String("usage-stats-collect"));
}

errs::Result<> Config::setHTTPTimeout(command_registry::Context& context) {
  const int64_t seconds = context.Int("http-timeout");
  if (seconds < 0) return usageError();
  config_->SetHTTPTimeout(seconds);
  return {};
}

errs::Result<> Config::setColorEnabled(const std::string& value) {
  if (value != "true" && value != "false") return usageError();
  config_->SetColorEnabled(value);
  return {};
}

errs::Result<> Config::setLocale(const std::string& value) {
  if (value == "CLEAR") {
    config_->SetLocale("");
    return {};
  }
  std::string known;
  for (std::string_view locale : i18n::SupportedLocales) {
    if (value == locale) {
      config_->SetLocale(value);
      return {};
    }
    if (!known.empty()) known += "\n";
    known += locale;
  }
  return errs::Fail(T("Could not find locale '{{.Locale}}'. The known locales are:\n\n{{.SupportedLocales}}",
                      text::Map{{"Locale", terminal::EntityNameColor(value)}, {"SupportedLocales", known}}));
}

errs::Result<> Config::setCheckVersionEnabled(const std::string& value) {
  auto enabled = parseBool(value);
  if (!enabled) return usageError();
  config_->SetCheckCLIVersionDisabled(!*enabled);
  return {};
}

errs::Result<> Config::setUsageStatsEnabled(const std::string& value) {
  auto enabled = parseBool(value);
  if (!enabled) return usageError();
  config_->SetUsageStatsDisabled(!*enabled);
  return {};
}

void Config::list() {
  auto table = ui_->Table({T("Name"), T("Value")});
  printConfig(*table, T("Color enabled"), config_->ColorEnabled());
  printConfig(*table, T("HTTP timeout (Second)"), std::to_string(config_->HTTPTimeout()));
  printConfig(*table, T("Trace"), config_->Trace());
  printConfig(*table, T("User locale"), config_->Locale());
  printConfig(*table, T("Check CLI version enabled"), config_->CheckCLIVersionDisabled() ? "false" : "true");
  printConfig(*table, T("Collecting usage statistics enabled"), config_->UsageStatsDisabled() ? "false" : "true");
  table->Print();
}

std::shared_ptr<Config> NewConfig(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config) {
  return std::make_shared<Config>(ui, std::move(config));
}

}  // namespace commands
