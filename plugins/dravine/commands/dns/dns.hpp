// The `dv dns` commands: zones, their records, and a zone created from a zone file.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/managers/dns.hpp"
#include "terminal/ui.hpp"

namespace dravine::dns {

#define TC_DNS_COMMAND(Name)                        \
  struct Name {                                     \
    std::shared_ptr<terminal::UI> UI;               \
    std::shared_ptr<managers::DNSManager> DNSManager; \
    errs::Result<> Run(cliapp::Context& ctx) const; \
  };
TC_DNS_COMMAND(ZoneListCommand)
TC_DNS_COMMAND(ZoneCreateCommand)
TC_DNS_COMMAND(ZoneDeleteCommand)
TC_DNS_COMMAND(ZonePrintCommand)
TC_DNS_COMMAND(RecordListCommand)
TC_DNS_COMMAND(RecordAddCommand)
TC_DNS_COMMAND(RecordEditCommand)
TC_DNS_COMMAND(RecordRemoveCommand)
/// Reads the whole zone file (at most 16 MiB, a regular file) before anything is created.
TC_DNS_COMMAND(ImportCommand)
#undef TC_DNS_COMMAND

}  // namespace dravine::dns
