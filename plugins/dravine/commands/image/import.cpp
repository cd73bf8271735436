// The import placeholder.
#include "plugins/dravine/commands/image/commands.hpp"

#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::image {

errs::Result<> ImportCommand::Run(cliapp::Context&) const {
  UI->Say(i18n::T("not implemented"));
  return {};
}

}  // namespace dravine::image
