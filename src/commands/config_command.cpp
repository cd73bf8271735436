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
  return command_registry::MetadataIn(
      "", "config", T("Write default values to the config"),
      T("${COMMAND_NAME} config [--http-timeout TIMEOUT_IN_SECONDS] [--trace true | false | path/to/file] [--color "
        "true | false] [--locale (LOCALE | CLEAR)] [--check-version (true | false)] [--usage-stats-collect (true | "
        "false)] | --list"),
      {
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
      });
}

errs::Result<> Config::Run(command_registry::Context& context) {
  bool anyGiven = false;
  for (std::string_view option : kOptions) anyGiven = anyGiven || context.IsSet(option);
  if (!anyGiven) return usageError();

  // Every given value is checked before anything is stored.
  std::optional<bool> checkVersion, usageStats;
  if (context.IsSet("http-timeout") && context.Int("http-timeout") < 0) return usageError();
  if (context.IsSet("color")) {
    const std::string color = context.String("color");
    if (color != "true" && color != "false") return usageError();
  }
  if (context.IsSet("locale")) {
    if (auto known = checkLocale(context.String("locale")); !known) return known;
  }
  if (context.IsSet("check-version")) {
    checkVersion = parseBool(context.String("check-version"));
    if (!checkVersion) return usageError();
  }
  if (context.IsSet("usage-stats-collect")) {
    usageStats = parseBool(context.String("usage-stats-collect"));
    if (!usageStats) return usageError();
  }

  if (context.IsSet("http-timeout")) config_->SetHTTPTimeout(context.Int("http-timeout"));
  if (context.IsSet("trace")) config_->SetTrace(context.String("trace"));
  if (context.IsSet("color")) config_->SetColorEnabled(context.String("color"));
  if (context.IsSet("locale")) {
    const std::string locale = context.String("locale");
    config_->SetLocale(locale == "CLEAR" ? std::string() : locale);
  }
  if (checkVersion) config_->SetCheckCLIVersionDisabled(!*checkVersion);
  if (usageStats) config_->SetUsageStatsDisabled(!*usageStats);
  if (context.IsSet("list")) list();
  return {};
}

errs::Result<> Config::checkLocale(const std::string& value) {
  if (value == "CLEAR") return {};
  std::string known;
  for (std::string_view locale : i18n::SupportedLocales) {
    if (value == locale) return {};
    if (!known.empty()) known += "\n";
    known += locale;
  }
  return errs::Fail(T("Could not find locale '{{.Locale}}'. The known locales are:\n\n{{.SupportedLocales}}",
                      text::Map{{"Locale", terminal::EntityNameColor(value)}, {"SupportedLocales", known}}));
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
