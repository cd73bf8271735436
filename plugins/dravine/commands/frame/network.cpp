// Nested tables and decimal option texts of the network commands.
#include "plugins/dravine/commands/frame/network.hpp"

#include <cctype>
#include <sstream>

#include "common/text/strings.hpp"
#include "plugins/dravine/utils/utils.hpp"
#include "terminal/table.hpp"

namespace dravine::frame {

std::string NestedTable(const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& rows) {
  std::ostringstream buffer;
  auto table = terminal::NewTable(buffer, headers);
  for (const auto& row : rows) table->Add(row);
  table->Print();
  return buffer.str();
}

std::int64_t DecimalOrZero(std::string_view text) {
  auto parsed = utils::ResolveVirtualGuestId(text);
  return parsed ? *parsed : 0;
}

}  // namespace dravine::frame
