// `dv hardware create-options`: the values the options of `dv hardware create` take, one table per
// option, rows in the byte order of the values.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::hardware {

errs::Result<> CreateOptionsCommand::Run(cliapp::Context&) const {
  auto package = HardwareServerManager->GetPackage();
  if (!package) {
    return errs::Fail(
        frame::Failure("Failed to get product package for hardware server.", text::Value(), package.error()));
  }
  const auto options = HardwareServerManager->GetCreateOptions(*package);
  struct Category {
    const char* key;
    const char* header;
  };
  static constexpr Category kCategories[] = {{"locations", "Data center"},
                                             {"sizes", "Size"},
                                             {"operating_systems", "Operating system"},
                                             {"port_speed", "Port speed"},
                                             {"extras", "Extras"}};
  for (const auto& category : kCategories) {
    auto table = UI->Table({i18n::T(category.header), i18n::T("Value")});
    if (const auto found = options.find(category.key); found != options.end()) {
      // The map's keys are in byte order already.
      for (const auto& [key, description] : found->second) table->Add({description, key});
    }
    table->Print();
    UI->Say("");
  }
  return {};
}

}  // namespace dravine::hardware
