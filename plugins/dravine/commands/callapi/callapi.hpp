// `dv call-api SERVICE METHOD`: any method of any service, the reply printed as tab-indented JSON.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/managers/callapi.hpp"
#include "terminal/ui.hpp"

namespace dravine::callapi {

struct CallAPICommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::CallAPIManager> CallAPIManager;

  /// Not two arguments: exit code 1 with the usage message, nothing sent. A failed call returns the
  /// call's error.
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// The JSON text with one tab per nesting level, ": " after names and "[]"/"{}" kept; tokens keep
/// their text. Leading white space is dropped, trailing white space kept. Not JSON: nullopt.
std::optional<std::string> IndentJSON(std::string_view json);

}  // namespace dravine::callapi
