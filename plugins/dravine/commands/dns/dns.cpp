// The `dv dns` zone and record commands.
#include "plugins/dravine/commands/dns/dns.hpp"

#include <string>
#include <vector>

#include "plugins/dravine/commands/dns/zonefile.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::dns {
namespace {

// Runs the zone and record commands over the shared DNSManager and reports through the shared UI.
// Commands that act inside an existing zone take its name from the user and turn it into an id
// with ZoneID before the real request, so they make at least two manager calls; creating a zone
// and removing a record need no such look-up. A failure is not printed here but returned as an
// error for the caller, while success is printed at once.
constexpr std::string_view kOneArgument = "Incorrect Usage: This command requires one argument.";

/// The id of the zone named by the first argument; a failed look-up is exit code 2.
errs::Result<std::int64_t> ZoneID(managers::DNSManager& manager, const std::string& zone) {
  auto id = manager.GetZoneIdFromName(zone);
  if (!id) {
    return errs::Fail(
        frame::Failure("Failed to get zone ID from zone name: {{.Zone}}.\n", text::Map{{"Zone", zone}}, id.error()));
  }
  return *id;
}

// Only ASCII a to z change, whatever the locale: 'm' is 109, and 109 - 97 + 65 gives 77, 'M', so
// "mx" becomes "MX". Other bytes, digits included, stay as they are.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

// The list is fetched before the table is made, so a failed request prints no header. An account
// without zones still gets a table, with no rows.
errs::Result<> ZoneListCommand::Run(cliapp::Context&) const {
  auto zones = DNSManager->ListZones();
  if (!zones) return errs::Fail(frame::Failure("Failed to list zones on your account.\n", {}, zones.error()));
  auto table = UI->Table({i18n::T("ID"), i18n::T("name"), i18n::T("serial"), i18n::T("updated")});
  for (const auto& zone : *zones) {
    table->Add({utils::FormatIntPointer(zone.id), utils::FormatStringPointer(zone.name),
                utils::FormatIntPointer(zone.serial), utils::FormatDVTimePointer(zone.updateDate)});
  }
  table->Print();
  return {};
}

errs::Result<> ZoneCreateCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = frame::RequireArgs(ctx, 1); !counted) return std::unexpected(counted.error());
  const std::string& zone = ctx.Args()[0];
  // One set of values fills both the failure and the success text, so the placeholder has to be
  // called Zone in both.
  const text::Value values = text::Map{{"Zone", zone}};
  if (auto created = DNSManager->CreateZone(zone); !created) {
    return errs::Fail(frame::Failure("Failed to create zone: {{.Zone}}.\n", values, created.error()));
  }
  frame::Succeed(*UI, "Zone {{.Zone}} was created.", values);
  return {};
}

// Deletes in two steps, name to id and then by id, so the zone can be gone by the time of the
// second request even though the look-up found it.
errs::Result<> ZoneDeleteCommand::Run(cliapp::Context& ctx) const {
  if (ctx.NArg() != 1) return errs::Fail(frame::ExitError(i18n::T(kOneArgument), 2));
  const std::string& zone = ctx.Args()[0];
  auto id = ZoneID(*DNSManager, zone);
  if (!id) return std::unexpected(id.error());
  if (auto deleted = DNSManager->DeleteZone(*id); !deleted) {
    // The two texts need different values: not found names the id that was asked for, any other
    // failure names the zone as typed. That is why the choice is made here and not through
    // FailureOrNotFound, which takes one set of values for both texts.
    if (frame::IsNotFound(deleted.error())) {
      return errs::Fail(
          frame::NotFound("Unable to find zone with ID: {{.ZoneID}}.\n", frame::IDValues("ZoneID", *id), deleted.error()));
    }
    return errs::Fail(frame::Failure("Failed to delete zone: {{.Zone}}.\n", text::Map{{"Zone", zone}}, deleted.error()));
  }
  frame::Succeed(*UI, "Zone {{.Zone}} was deleted.", text::Map{{"Zone", zone}});
  return {};
}

errs::Result<> ZonePrintCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = frame::RequireArgs(ctx, 1); !counted) return std::unexpected(counted.error());
  const std::string& zone = ctx.Args()[0];
  auto id = ZoneID(*DNSManager, zone);
  if (!id) return std::unexpected(id.error());
  auto content = DNSManager->DumpZone(*id);
  if (!content) {
    return errs::Fail(frame::Failure("Failed to dump content for zone: {{.Zone}}.\n", text::Map{{"Zone", zone}},
                                     content.error()));
  }
  // The dump separates its lines with the two characters backslash and n, not with a real line
  // break. For one\ntwo, cut is 3: "one" is printed, 3 + 2 characters are dropped, and "two" is
  // left for the next round. The view points into content, which must stay alive and unchanged
  // during the loop.
  std::string_view rest = *content;
  for (;;) {
    const std::size_t cut = rest.find("\\n");
    UI->Say(StripQuotes(rest.substr(0, cut)));
    // The piece is printed before this test, so the last one, which has no separator after it, is
    // not lost; empty content gives one empty line. Leaving here also keeps npos out of the cut +
    // 2 below, which would wrap around.
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 2);
  }
  return {};
}

errs::Result<> RecordListCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = frame::RequireArgs(ctx, 1); !counted) return std::unexpected(counted.error());
  const std::string& zone = ctx.Args()[0];
  auto id = ZoneID(*DNSManager, zone);
  if (!id) return std::unexpected(id.error());
  // The filters go to the manager as given on the command line; nothing is filtered on this side.
  auto records = DNSManager->ListResourceRecords(*id, ctx.String("type"), ctx.String("record"), ctx.String("data"),
                                                 ctx.Int("ttl"), "");
  if (!records) {
    return errs::Fail(frame::Failure("Failed to list resource records under zone: {{.Zone}}.\n",
                                     text::Map{{"Zone", zone}}, records.error()));
  }
  auto table = UI->Table({i18n::T("ID"), i18n::T("host"), i18n::T("type"), i18n::T("ttl"), i18n::T("data")});
  for (const auto& record : *records) {
    // Upper needs a real string, so a record without a type is tested first and shown as "-".
    table->Add({utils::FormatIntPointer(record.id), utils::FormatStringPointer(record.host),
                record.type ? Upper(*record.type) : std::string("-"), utils::FormatIntPointer(record.ttl),
                utils::FormatStringPointer(record.data)});
  }
  table->Print();
  return {};
}

// The four arguments are taken by position: zone, host, type, data. Their values are passed on
// unchecked by this method, so a bad type or data shows up as a failed create request.
errs::Result<> RecordAddCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = frame::RequireArgs(ctx, 4, "Incorrect Usage: This command requires four arguments."); !counted) {
    return std::unexpected(counted.error());
  }
  // IsSet tells a flag that was left out from one given as 0: no flag means 7200, while an
  // explicit 0 is sent as 0.
  const std::int64_t ttl = ctx.IsSet("ttl") ? ctx.Int("ttl") : 7200;
  const std::string& zone = ctx.Args()[0];
  const std::string& host = ctx.Args()[1];
  const std::string& type = ctx.Args()[2];
  const std::string& data = ctx.Args()[3];
  auto id = ZoneID(*DNSManager, zone);
  if (!id) return std::unexpected(id.error());
  auto record = DNSManager->CreateResourceRecord(*id, host, type, data, ttl);
  if (!record) {
    return errs::Fail(frame::Failure(
        "Failed to create resource record under zone {{.Zone}}: type={{.RecordType}}, record={{.Host}}, "
        "data={{.Data}}, ttl={{.Ttl}}.\n",
        text::Map{{"Zone", zone}, {"RecordType", type}, {"Host", host}, {"Data", data}, {"Ttl", ttl}}, record.error()));
  }
  // The text shows the record that came back, not the arguments, so the user sees what was stored,
  // with its new ID. The failure text above has no such record and repeats the arguments.
  frame::Succeed(*UI,
                 "Created resource record under zone {{.Zone}}: ID={{.ID}}, type={{.RecordType}}, record={{.Host}}, "
                 "data={{.Data}}, ttl={{.Ttl}}.",
                 text::Map{{"Zone", zone},
                           {"ID", record->id.value_or(0)},
                           {"RecordType", record->type.value_or("")},
                           {"Host", record->host.value_or("")},
                           {"Data", record->data.value_or("")},
                           {"Ttl", record->ttl.value_or(0)}});
  return {};
}

// Lists the zone's records for the host in by-record, narrows them to one id if by-id is set, and
// sends an edit for each that is left. Edits are separate requests: one that fails does not stop
// or undo the others.
errs::Result<> RecordEditCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = frame::RequireArgs(ctx, 1); !counted) return std::unexpected(counted.error());
  const std::string& zone = ctx.Args()[0];
  auto id = ZoneID(*DNSManager, zone);
  if (!id) return std::unexpected(id.error());
  auto records = DNSManager->ListResourceRecords(*id, "", ctx.String("by-record"), "", 0, "");
  if (!records) {
    return errs::Fail(frame::Failure("Failed to list resource records under zone: {{.Zone}}.\n",
                                     text::Map{{"Zone", zone}}, records.error()));
  }
  // Kept apart from the value, so that a missing by-id means no narrowing rather than a search for
  // whatever number an unset flag yields.
  const bool byID = ctx.IsSet("by-id");
  const std::int64_t wanted = ctx.Int("by-id");
  std::string failures;
  // Each record is copied, and the new values are set on the copy. Fields without a flag keep what
  // the listing returned, so the edit request carries the whole record.
  for (auto record : *records) {
    // An optional without a value is unequal to any number, so a record that came without an id is
    // skipped when by-id is set.
    if (byID && record.id != wanted) continue;
    if (ctx.IsSet("data")) record.data = ctx.String("data");
    if (ctx.IsSet("ttl")) record.ttl = ctx.Int("ttl");
    if (auto edited = DNSManager->EditResourceRecord(record); !edited) {
      // The line break goes in only between messages, so the joined text neither starts nor ends
      // with an extra one.
      if (!failures.empty()) failures += '\n';
      failures += i18n::T("Failed to update resource record {{.RecordID}} under zone {{.Zone}}.\n{{.ErrorMessage}}",
                          text::Map{{"RecordID", record.id.value_or(0)},
                                    {"Zone", zone},
                                    {"ErrorMessage", edited.error().Text()}});
      continue;
    }
    frame::Succeed(*UI,
                   "Updated resource record under zone {{.Zone}}: ID={{.ID}}, type={{.RecordType}}, record={{.Host}}, "
                   "data={{.Data}}, ttl={{.Ttl}}.",
                   text::Map{{"Zone", zone},
                             {"ID", record.id.value_or(0)},
                             {"RecordType", record.type.value_or("")},
                             {"Host", record.host.value_or("")},
                             {"Data", record.data.value_or("")},
                             {"Ttl", record.ttl.value_or(0)}});
  }
  // Failures are reported together once all chosen records have been tried, with exit code 2 even
  // if some edits succeeded and were already printed.
  if (!failures.empty()) return errs::Fail(frame::ExitError(failures, 2));
  return {};
}

// The argument is the record's own id, so no zone is involved. It is parsed before the manager is
// called, and text that is no valid id never becomes a request.
errs::Result<> RecordRemoveCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = frame::RequireArgs(ctx, 1); !counted) return std::unexpected(counted.error());
  auto id = frame::ParseID(ctx.Args()[0], "Incorrect Usage: The record ID has to be a positive integer.");
  if (!id) return std::unexpected(id.error());
  if (auto deleted = DNSManager->DeleteResourceRecord(*id); !deleted) {
    return errs::Fail(frame::FailureOrNotFound("Failed to delete resource record: {{.RecordID}}.\n",
                                               "Unable to find resource record with ID: {{.RecordID}}.\n",
                                               frame::IDValues("RecordID", *id), deleted.error()));
  }
  frame::Succeed(*UI, "Resource record {{.ID}} was removed.", frame::IDValues("ID", *id));
  return {};
}

}  // namespace dravine::dns
