// create-locations: the datacenters of the targeted region with their names in the user's language.
#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"

namespace kerrow::commands {

std::string getLanguage(std::string_view locale) {
  const std::string_view language = locale.substr(0, locale.find('_'));
  for (std::string_view known : {"de", "en", "es", "fr", "it", "ja", "ko", "pt", "zh"}) {
    if (language == known) return std::string(known);
  }
  return "en";
}

errs::Result<> CreateLocations::Run(cliapp::Context&) {
  const std::string language = getLanguage(pluginContext->Locale());
  auto locations = cfAdminRepo->GetLocations(pluginContext->CurrentRegion().Name, language);
  if (!locations) return errs::Fail(locations.error());
  auto table = ui->Table({i18n::T("ID"), i18n::T("Display Name")});
  for (const auto& location : *locations) table->Add({location.ID, location.DisplayName});
  table->Print();
  return {};
}

}  // namespace kerrow::commands
