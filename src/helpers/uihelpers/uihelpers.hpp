// Output helpers for commands: a name/value table without header line and the --output check.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "terminal/ui.hpp"

namespace uihelpers {

/// Writes the rows (name, value) as an aligned two-column table without a header line to the
/// UI's Writer; nothing for an empty list.
void DisplayKeyValueTable(terminal::UI& ui, const std::vector<std::vector<std::string>>& rows);

/// The output format of the "--output" option's value (nullopt when the option was not given):
/// "" without the option, "JSON" for json in any case, else an InvalidUsageError. The UI is not used.
errs::Result<std::string> CheckOutputFormat(const std::optional<std::string>& output, terminal::UI& ui);

}  // namespace uihelpers
