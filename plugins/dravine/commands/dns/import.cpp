// `dv dns import ZONEFILE`: a zone and its records from a zone file.
#include <string>

#include "common/file_helpers/file_helpers.hpp"
#include "plugins/dravine/commands/dns/dns.hpp"
#include "plugins/dravine/commands/dns/zonefile.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::dns {
namespace {

/// The whole file as text (file_helpers::ReadUserText: behind a byte-order mark too), refused past 16 MiB
/// (file_helpers::kMaxUserFileSize) and when it is not a regular file.
errs::Result<std::string> ReadZoneFile(const std::string& path) {
  auto bytes = file_helpers::ReadUserText(path);
  if (!bytes) {
    // As gives a null pointer for an error of another kind, so it is tested before Why is called.
    // Only the size refusal gets its own text; the other errors leave through the last return as
    // they came.
    const auto* refused = bytes.error().As<file_helpers::RefusedFileError>();
    if (refused != nullptr && refused->Why() == file_helpers::RefusedFileError::Reason::TooLarge) {
      return errs::Fail(i18n::T("The file is larger than 16 MiB."));
    }
  }
  return bytes;
}

}  // namespace

// Works in three stages: read the file, parse all of it, then create the zone and its records one
// by one. A file that cannot be read or parsed therefore changes nothing on the account. Once the
// zone exists there is no way back: a record that fails is noted, the rest are still tried, and
// what was created stays.
errs::Result<> ImportCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = frame::RequireArgs(ctx, 1); !counted) return std::unexpected(counted.error());
  const std::string& path = ctx.Args()[0];
  auto content = ReadZoneFile(path);
  if (!content) {
    return errs::Fail(frame::Failure("Failed to read file: {{.FilePath}}.\n", text::Map{{"FilePath", path}},
                                     content.error()));
  }
  auto zone = parseFileContent(*content);
  if (!zone) return errs::Fail(frame::Failure("Failed to parse file.\n", {}, zone.error()));
  // The dry run stops after parsing and before the first manager call, so it checks the file's
  // syntax but not whether the service would accept the zone.
  if (ctx.IsSet("dry-run")) {
    UI->Ok();
    return {};
  }
  const std::string zoneName = zone->name.value_or("");
  auto created = DNSManager->CreateZone(zoneName);
  if (!created) {
    return errs::Fail(
        frame::Failure("Failed to create zone: {{.ZoneName}}.\n", text::Map{{"ZoneName", zoneName}}, created.error()));
  }
  UI->Say(i18n::T("Zone {{.Zone}} was created.", text::Map{{"Zone", created->name.value_or("")}}));
  std::string failures;
  const std::int64_t zoneID = created->id.value_or(0);
  if (zone->resourceRecords) {
    for (const auto& record : *zone->resourceRecords) {
      const std::string host = record.host.value_or("");
      const std::string type = record.type.value_or("");
      const std::string data = record.data.value_or("");
      const std::int64_t ttl = record.ttl.value_or(0);
      // The parser splits MX data, so "10 mail.example.com." arrives as priority 10 and data
      // "mail.example.com."; without the last argument the priority would be lost. For other types
      // mxPriority is not set by the parser.
      auto made = DNSManager->CreateResourceRecord(zoneID, host, type, data, ttl, record.mxPriority);
      if (!made) {
        if (!failures.empty()) failures += '\n';
        failures += i18n::T(
            "Failed to create resource record under zone {{.Zone}}: type={{.RecordType}}, record={{.Host}}, "
            "data={{.Data}}, ttl={{.Ttl}}.\n{{.ErrorMessage}}",
            text::Map{{"Zone", zoneName},
                      {"RecordType", type},
                      {"Host", host},
                      {"Data", data},
                      {"Ttl", ttl},
                      {"ErrorMessage", made.error().Text()}});
        // Skips the success text, which reads the record that was not made.
        continue;
      }
      UI->Say(i18n::T("Created resource record under zone {{.Zone}}: ID={{.ID}}, type={{.RecordType}}, "
                      "record={{.Host}}, data={{.Data}}, ttl={{.Ttl}}.",
                      text::Map{{"Zone", zoneName},
                                {"ID", made->id.value_or(0)},
                                {"RecordType", made->type.value_or("")},
                                {"Host", made->host.value_or("")},
                                {"Data", made->data.value_or("")},
                                {"Ttl", made->ttl.value_or(0)}}));
    }
  }
  // Exit code 2 here means a partial import: the zone was created, but at least one record was
  // not.
  if (!failures.empty()) return errs::Fail(frame::ExitError(failures, 2));
  return {};
}

}  // namespace dravine::dns
