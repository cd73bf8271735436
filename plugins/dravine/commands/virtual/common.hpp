// Steps the `dv vs` commands share: the one server identifier, the power-action frame and the exit
// error of collected failures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "terminal/ui.hpp"

namespace dravine::vs {

/// Exactly one positional argument, a decimal identifier; else exit code 1 with the usage text.
errs::Result<std::int64_t> ServerID(const cliapp::Context& ctx);

/// Both --hard and --soft: exit code 1.
errs::Result<> HardOrSoft(const cliapp::Context& ctx);

/// The texts of one power action; each names the server as {{.VsId}} or {{.VsID}}.
struct PowerAction {
  std::string_view Question;
  std::string_view Success;
  std::string_view Failure;
  bool HardSoft = false;  // refuses --hard with --soft before the question
};

/// Identifier, the hard/soft check, the question unless forced, the call, then OK and the success
/// text, or exit code 2 with the failure text and the error's.
errs::Result<> RunPowerAction(const cliapp::Context& ctx, terminal::UI& ui, const PowerAction& action,
                              const std::function<errs::Result<>(std::int64_t)>& call);

/// The placeholders of a server's messages: VsId and VsID, both the identifier.
text::Value ServerValues(std::int64_t id);

/// Nothing when `failures` is empty, else exit code 2 with the texts joined by line breaks.
errs::Result<> CollectedFailures(const std::vector<std::string>& failures);

}  // namespace dravine::vs
