// What the network commands (vlan, globalip, subnet, securitygroup) share beyond the command frame:
// the record of their dependencies, nested tables printed into a cell, and option texts read as decimal
// numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"
#include "terminal/ui.hpp"

namespace managers {
class NetworkManager;
}  // namespace managers

namespace dravine::frame {

/// What a network command holds: the UI and the network manager. Each command adds its Run and any
/// further dependency after them, and is made as `Command{ui, networkManager, ...}`.
struct NetworkCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::NetworkManager> NetworkManager;
};

/// The table printed by the table printer into a text: the translated headers' line, then one line
/// per row, every line ended by a line break. The text is one cell of an outer name/value table.
std::string NestedTable(const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& rows);

/// The number of items of an optional list; an absent list has none.
template <class List>
std::size_t Count(const List& list) {
  return list ? list->size() : 0;
}

/// The servers of a list (virtual or hardware) as a nested table under "hostname", "domain",
/// "public_ip" and "private_ip", or "none" when there are none.
template <class Servers>
std::string ServersCell(const Servers& servers) {
  if (Count(servers) == 0) return i18n::T("none");
  std::vector<std::vector<std::string>> rows;
  for (const auto& server : *servers) {
    rows.push_back({utils::FormatStringPointer(server.hostname), utils::FormatStringPointer(server.domain),
                    utils::FormatStringPointer(server.primaryIpAddress),
                    utils::FormatStringPointer(server.primaryBackendIpAddress)});
  }
  return NestedTable({i18n::T("hostname"), i18n::T("domain"), i18n::T("public_ip"), i18n::T("private_ip")}, rows);
}

/// A text option that holds a number: a decimal integer with an optional sign that fits in 64 bits
/// ("010" is 10); any other text, the empty one included, gives 0 (the option counts as not given).
std::int64_t DecimalOrZero(std::string_view text);


}  // namespace dravine::frame
