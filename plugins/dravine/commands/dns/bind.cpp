// The slots of this folder's commands.
#include "plugins/dravine/commands/dns/bind.hpp"

#include "plugins/dravine/commands/dns/dns.hpp"

namespace dravine::dns {

// Fills the caller's table with one slot per DNS command, each built from the same deps and stored
// under the command's action name. Entries are assigned by key, so binding a name again replaces
// its slot and leaves the others alone.
void Bind(ActionTable& table, const frame::Deps& deps) {
  table["dns-zone-list"] = frame::Slot<ZoneListCommand>(deps);
  table["dns-zone-create"] = frame::Slot<ZoneCreateCommand>(deps);
  table["dns-zone-delete"] = frame::Slot<ZoneDeleteCommand>(deps);
  table["dns-zone-print"] = frame::Slot<ZonePrintCommand>(deps);
  table["dns-record-list"] = frame::Slot<RecordListCommand>(deps);
  table["dns-record-add"] = frame::Slot<RecordAddCommand>(deps);
  table["dns-record-edit"] = frame::Slot<RecordEditCommand>(deps);
  table["dns-record-remove"] = frame::Slot<RecordRemoveCommand>(deps);
  table["dns-import"] = frame::Slot<ImportCommand>(deps);
}

}  // namespace dravine::dns
