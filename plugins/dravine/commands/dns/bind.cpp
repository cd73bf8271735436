// The slots of this folder's commands.
#include "plugins/dravine/commands/dns/bind.hpp"

#include "plugins/dravine/commands/dns/dns.hpp"

namespace dravine::dns {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["dns-zone-list"] = [deps](cliapp::Context& ctx) {
    return ZoneListCommand{.UI = deps.UI, .DNSManager = deps.DNSManager}.Run(ctx);
  };
  table["dns-zone-create"] = [deps](cliapp::Context& ctx) {
    return ZoneCreateCommand{.UI = deps.UI, .DNSManager = deps.DNSManager}.Run(ctx);
  };
  table["dns-zone-delete"] = [deps](cliapp::Context& ctx) {
    return ZoneDeleteCommand{.UI = deps.UI, .DNSManager = deps.DNSManager}.Run(ctx);
  };
  table["dns-zone-print"] = [deps](cliapp::Context& ctx) {
    return ZonePrintCommand{.UI = deps.UI, .DNSManager = deps.DNSManager}.Run(ctx);
  };
  table["dns-record-list"] = [deps](cliapp::Context& ctx) {
    return RecordListCommand{.UI = deps.UI, .DNSManager = deps.DNSManager}.Run(ctx);
  };
  table["dns-record-add"] = [deps](cliapp::Context& ctx) {
    return RecordAddCommand{.UI = deps.UI, .DNSManager = deps.DNSManager}.Run(ctx);
  };
  table["dns-record-edit"] = [deps](cliapp::Context& ctx) {
    return RecordEditCommand{.UI = deps.UI, .DNSManager = deps.DNSManager}.Run(ctx);
  };
  table["dns-record-remove"] = [deps](cliapp::Context& ctx) {
    return RecordRemoveCommand{.UI = deps.UI, .DNSManager = deps.DNSManager}.Run(ctx);
  };
  table["dns-import"] = [deps](cliapp::Context& ctx) {
    return ImportCommand{.UI = deps.UI, .DNSManager = deps.DNSManager}.Run(ctx);
  };
}

}  // namespace dravine::dns
