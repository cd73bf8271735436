// The shared runs of the block and file access, replica, snapshot and schedule commands.
#include "plugins/dravine/commands/block/protection_common.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "infra/datatypes/records/billing.hpp"
#include "infra/datatypes/records/hardware.hpp"
#include "infra/datatypes/records/location.hpp"
#include "infra/datatypes/records/virtual.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::storage {
namespace {

using text::Map;

errs::Error usage(std::string message) { return frame::ExitError(std::move(message), 1); }

errs::Result<std::int64_t> volumeId(std::string_view text) {
  return frame::ParseID(text, "Incorrect Usage: The volume ID has to be a positive integer.");
}

errs::Result<std::int64_t> snapshotId(std::string_view text) {
  return frame::ParseID(text, "Incorrect Usage: The snapshot ID has to be a positive integer.");
}

// The one argument, a volume id.
errs::Result<std::int64_t> oneVolume(const cliapp::Context& ctx) {
  if (auto ok = frame::RequireArgs(ctx, 1); !ok) return errs::Fail(ok.error());
  return volumeId(ctx.Args()[0]);
}

constexpr std::string_view kTwoArguments = "Incorrect Usage: This command requires two arguments.";
constexpr std::string_view kChargesQuestion = "This action will incur charges on your account. Continue?";

// The IOPS checks of the orders: range, then step, each with the kind's options hint.
errs::Result<> checkIops(Kind kind, std::int64_t iops, const std::string& cliName) {
  const Map data{{"CommandName", cliName}};
  const bool block = kind == Kind::Block;
  if (iops < 100 || iops > 6000) {
    return errs::Fail(usage(
        block ? i18n::T("Incorrect Usage: -i|--iops must be between 100 and 6000, inclusive.\nRun '{{.CommandName}} "
                        "dv block volume-options' to check available options.",
                        data)
              : i18n::T("Incorrect Usage: -i|--iops must be between 100 and 6000, inclusive.\nRun '{{.CommandName}} "
                        "dv file volume-options' to check available options.",
                        data)));
  }
  if (iops % 100 != 0) {
    return errs::Fail(
        usage(block ? i18n::T("Incorrect Usage: -i|--iops must be a multiple of 100.\nRun '{{.CommandName}} dv block "
                              "volume-options' to check available options.",
                              data)
                    : i18n::T("Incorrect Usage: -i|--iops must be a multiple of 100.\nRun '{{.CommandName}} dv file "
                              "volume-options' to check available options.",
                              data)));
  }
  return {};
}

errs::Result<> checkTier(double tier) {
  if (IsAcceptedTier(tier)) return {};
  return errs::Fail(usage(i18n::T("Incorrect Usage: [-t|--tier] is optional, options are: 0.25,2,4,10.")));
}

bool isSchedule(std::string_view type) { return type == "HOURLY" || type == "DAILY" || type == "WEEKLY"; }

using block::Items;

// The host lists of authorize and revoke, then the manager call and one line per host.
errs::Result<> runAccessChange(Kind kind, bool revoke, const Command& cmd, const cliapp::Context& ctx) {
  auto volume = oneVolume(ctx);
  if (!volume) return errs::Fail(volume.error());
  std::vector<std::int64_t> ipIds = ctx.IntSlice("ip-address-id");
  for (const std::string& address : ctx.StringSlice("ip-address")) {
    auto record = cmd.NetworkManager->IPLookup(address);
    if (!record || !record->id) {
      const std::string notFound = i18n::T(
          "IP address {{.IP}} is not found on your account.Please confirm IP and try again.\n", Map{{"IP", address}});
      return errs::Fail(frame::ExitError(record ? notFound : notFound + record.error().Text(), 2));
    }
    ipIds.push_back(*record->id);
  }
  const std::vector<std::int64_t> hardwareIds = ctx.IntSlice("hardware-id");
  const std::vector<std::int64_t> guestIds = ctx.IntSlice("virtual-id");
  const std::vector<std::int64_t> subnetIds =
      kind == Kind::File ? ctx.IntSlice("subnet-id") : std::vector<std::int64_t>();
  auto done = revoke ? cmd.StorageManager->DeauthorizeHostToVolume(*volume, hardwareIds, guestIds, ipIds, subnetIds)
                     : cmd.StorageManager->AuthorizeHostToVolume(*volume, hardwareIds, guestIds, ipIds, subnetIds);
  if (!done) {
    return errs::Fail(frame::Failure(revoke ? "Failed to revoke access to volume {{.VolumeID}}.\n"
                                            : "Failed to authorize host to volume {{.VolumeID}}.\n",
                                     frame::IDValues("VolumeID", *volume), done.error()));
  }
  terminal::UI& ui = *cmd.UI;
  ui.Ok();
  for (std::int64_t id : guestIds) {
    const Map data{{"VsID", id}, {"VolumeId", *volume}};
    ui.Say(revoke ? i18n::T("Access to {{.VolumeId}} was revoked for virtual server {{.VsID}}.", data)
                  : i18n::T("The virtual server {{.VsID}} was authorized to access {{.VolumeId}}.", data));
  }
  for (std::int64_t id : hardwareIds) {
    const Map data{{"HwID", id}, {"VolumeId", *volume}};
    ui.Say(revoke ? i18n::T("Access to {{.VolumeId}} was revoked for hardware server {{.HwID}}.", data)
                  : i18n::T("The hardware server {{.HwID}} was authorized to access {{.VolumeId}}.", data));
  }
  for (std::int64_t id : ipIds) {
    const Map data{{"IP", id}, {"VolumeId", *volume}};
    ui.Say(revoke ? i18n::T("Access to {{.VolumeId}} was revoked for IP address {{.IP}}.", data)
                  : i18n::T("The IP address {{.IP}} was authorized to access {{.VolumeId}}.", data));
  }
  for (std::int64_t id : subnetIds) {
    const Map data{{"Subnet", id}, {"VolumeId", *volume}};
    ui.Say(revoke ? i18n::T("Access to {{.VolumeId}} was revoked for subnet {{.Subnet}}.", data)
                  : i18n::T("The subnet {{.Subnet}} was authorized to access {{.VolumeId}}.", data));
  }
  return {};
}

// The five allowed-host cells of an access-list row.
void addAllowedHost(std::vector<std::string>& row, const datatypes::Box<managers::ListedAllowedHost>& host) {
  if (!host) {
    row.insert(row.end(), 5, "-");
    return;
  }
  const auto& credential = host->credential;
  row.push_back(utils::FormatStringPointer(host->sourceSubnet));
  row.push_back(utils::FormatStringPointer(host->name));
  row.push_back(credential ? utils::FormatStringPointer(credential->username) : "-");
  row.push_back(credential ? utils::FormatStringPointer(credential->password) : "-");
  row.push_back(utils::FormatIntPointer(host->id));
}

/// Rows of one kind of allowed host, their cells packed while the reply is read.
class hostRows {
 public:
  void Add(const std::vector<std::string>& row) {
    width_ = row.size();
    for (const auto& cell : row) {
      cells_ += cell;
      ends_.push_back(cells_.size());
    }
  }
  /// Adds the rows to the table in the order they came, and drops them.
  void MoveTo(terminal::Table& table) {
    std::vector<std::string> row(width_);
    for (std::size_t k = 0; k < ends_.size(); k += width_) {
      for (std::size_t i = 0; i < width_; ++i) {
        const std::size_t begin = k + i == 0 ? 0 : ends_[k + i - 1];
        row[i].assign(cells_, begin, ends_[k + i] - begin);
      }
      table.Add(row);
    }
    std::string().swap(cells_);
    std::vector<std::size_t>().swap(ends_);
  }

 private:
  std::size_t width_ = 0;
  std::string cells_;
  std::vector<std::size_t> ends_;  // cell k ends at ends_[k]
};

// The note in parentheses after a name, when present and not empty.
std::string withNote(std::string name, const std::optional<std::string>& note) {
  if (note && !note->empty()) name += "(" + *note + ")";
  return name;
}

}  // namespace


bool IsAcceptedTier(double tier) { return tier == 0 || tier == 0.25 || tier == 2 || tier == 4 || tier == 10; }

void PrintReceipt(terminal::UI& ui, const datatypes::Container_Product_Order_Receipt& receipt) {
  ui.Say(i18n::T("Order {{.OrderID}} was placed.", Map{{"OrderID", block::OrderIdText(receipt)}}));
  block::SayReceiptItems(ui, receipt);
}

std::string HostName(const managers::ListedAccess::Guest& guest) {
  return utils::FormatStringPointerName(guest.hostname) + "." + utils::FormatStringPointerName(guest.domain);
}

std::string HostName(const managers::ListedAccess::Hardware& hardware) {
  return utils::FormatStringPointerName(hardware.hostname) + "." + utils::FormatStringPointerName(hardware.domain);
}

std::string HostName(const managers::ListedSubnet& subnet) {
  return withNote(
      utils::FormatStringPointerName(subnet.networkIdentifier) + "/" + utils::FormatIntPointerName(subnet.cidr),
      subnet.note);
}

std::string HostName(const managers::ListedAddress& address) {
  return withNote(utils::FormatStringPointerName(address.ipAddress), address.note);
}

std::array<std::string, 13> ScheduleRow(const datatypes::Network_Storage_Schedule& schedule) {
  static constexpr std::array<std::string_view, 8> kPropertyKeys = {
      "MINUTE", "HOUR", "DAY", "WEEK", "DAY_OF_WEEK", "DAY_OF_MONTH", "MONTH_OF_YEAR", "SNAPSHOT_LIMIT"};
  std::array<std::string, 13> row;
  row[0] = utils::FormatIntPointer(schedule.id);
  row[1] = schedule.active && *schedule.active != 0 ? "*" : "";
  const std::optional<std::string> keyname = schedule.type ? schedule.type->keyname : std::optional<std::string>();
  if (keyname) {
    auto strip = [](std::string text, std::string_view part) {
      for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
      return text;
    };
    row[2] = strip(strip(*keyname, "REPLICATION_"), "SNAPSHOT_");
    row[3] = keyname->find("REPLICATION") != std::string::npos ? "*" : "-";
  } else {
    row[2] = "-";
    row[3] = "-";
  }
  row[4] = utils::FormatDVTimePointer(schedule.createDate);
  for (std::size_t i = 0; i < kPropertyKeys.size(); ++i) {
    std::string cell = "-";
    for (const auto& property : Items(schedule.properties)) {
      if (!property.type || property.type->keyname != kPropertyKeys[i]) continue;
      cell = !property.value ? "-" : *property.value == "-1" ? "*" : *property.value;
      break;
    }
    row[5 + i] = cell;
  }
  return row;
}

errs::Result<> RunAccessAuthorize(Kind kind, const Command& cmd, const cliapp::Context& ctx) {
  return runAccessChange(kind, false, cmd, ctx);
}

errs::Result<> RunAccessRevoke(Kind kind, const Command& cmd, const cliapp::Context& ctx) {
  return runAccessChange(kind, true, cmd, ctx);
}

errs::Result<> RunAccessList(const Command& cmd, const cliapp::Context& ctx) {
  auto volume = oneVolume(ctx);
  if (!volume) return errs::Fail(volume.error());
  // Each host becomes its row, its cells packed, as it is decoded; the table shows them by kind (guests,
  // hardware, subnets, addresses), whatever the order of the reply, once the reply is read and let go.
  std::array<hostRows, 4> rows;
  auto add = [&](hostRows& into, const auto& host, const std::string& type, const std::string& privateAddress) {
    std::vector<std::string> row{utils::FormatIntPointer(host.id), HostName(host), type, privateAddress};
    addAllowedHost(row, host.allowedHost);
    into.Add(row);
  };
  const std::string guestType = i18n::T("VIRTUAL"), hardwareType = i18n::T("HARDWARE"),
                    subnetType = i18n::T("SUBNET"), addressType = i18n::T("IP");
  managers::ListedAccess hosts;
  hosts.allowedVirtualGuests.Take = [&](const managers::ListedAccess::Guest& guest) {
    add(rows[0], guest, guestType, utils::FormatStringPointer(guest.primaryBackendIpAddress));
  };
  hosts.allowedHardware.Take = [&](const managers::ListedAccess::Hardware& hardware) {
    add(rows[1], hardware, hardwareType, utils::FormatStringPointer(hardware.primaryBackendIpAddress));
  };
  hosts.allowedSubnets.Take = [&](const managers::ListedSubnet& subnet) {
    add(rows[2], subnet, subnetType,
        subnet.endPointIpAddress ? utils::FormatStringPointer(subnet.endPointIpAddress->member) : "-");
  };
  hosts.allowedIpAddresses.Take = [&](const managers::ListedAddress& address) {
    add(rows[3], address, addressType, utils::FormatStringPointer(address.ipAddress));
  };
  if (auto read = cmd.StorageManager->GetVolumeAccessList(*volume, hosts); !read) {
    return errs::Fail(frame::Failure("Failed to get access list for volume {{.VolumeID}}.\n",
                                     frame::IDValues("VolumeID", *volume), read.error()));
  }
  auto table = cmd.UI->Table({i18n::T("ID"), i18n::T("name"), i18n::T("type"), i18n::T("private_ip_address"),
                              i18n::T("source_subnet"), i18n::T("host_iqn"), i18n::T("username"), i18n::T("password"),
                              i18n::T("allowed_host_id")});
  for (auto& kind : rows) kind.MoveTo(*table);
  table->Print();
  return {};
}

errs::Result<> RunAccessPassword(const Command& cmd, const cliapp::Context& ctx) {
  if (auto ok = frame::RequireArgs(ctx, 2, kTwoArguments); !ok) return ok;
  auto host =
      frame::ParseID(ctx.Args()[0], "Incorrect Usage: The allowed access host ID has to be a positive integer.");
  if (!host) return errs::Fail(host.error());
  const text::Value data = frame::IDValues("HostID", *host);
  if (auto set = cmd.StorageManager->SetCredentialPassword(*host, ctx.Args()[1]); !set) {
    return errs::Fail(frame::Failure("Failed to set password for host {{.HostID}}.\n", data, set.error()));
  }
  frame::Succeed(*cmd.UI, "Password is updated for host {{.HostID}}.", data);
  return {};
}

errs::Result<> RunReplicaOrder(Kind kind, const Command& cmd, const cliapp::Context& ctx) {
  auto volume = oneVolume(ctx);
  if (!volume) return errs::Fail(volume.error());
  const bool block = kind == Kind::Block;
  const std::string schedule = ctx.String("snapshot-schedule");
  if (!isSchedule(schedule)) {
    return errs::Fail(
        usage(i18n::T("Incorrect Usage: [-s|--snapshot-schedule] is required, options are: HOURLY, DAILY, WEEKLY.")));
  }
  const std::string datacenter = ctx.String("datacenter");
  if (datacenter.empty()) {
    const Map data{{"CommandName", cmd.CLIName}};
    return errs::Fail(usage(block ? i18n::T("Incorrect Usage: [-d|--datacetner] is required.\n Run '{{.CommandName}} "
                                            "dv block volume-options' to get available options.",
                                            data)
                                  : i18n::T("Incorrect Usage: [-d|--datacetner] is required.\n Run '{{.CommandName}} "
                                            "dv file volume-options' to get available options.",
                                            data)));
  }
  const double tier = ctx.Float64("tier");
  if (auto ok = checkTier(tier); !ok) return ok;
  const std::int64_t iops = ctx.Int("iops");
  if (iops != 0) {
    if (auto ok = checkIops(kind, iops, cmd.CLIName); !ok) return ok;
  }
  std::string osType;
  if (block) {
    osType = ctx.String("os-type");
    static constexpr std::array<std::string_view, 7> kOsTypes = {"HYPER_V",     "LINUX",   "VMWARE", "WINDOWS_2008",
                                                                 "WINDOWS_GPT", "WINDOWS", "XEN"};
    if (!osType.empty() && std::find(kOsTypes.begin(), kOsTypes.end(), osType) == kOsTypes.end()) {
      return errs::Fail(
          usage(i18n::T("Incorrect Usage: -o|--os-type is optional, options are: "
                        "HYPER_V,LINUX,VMWARE,WINDOWS_2008,WINDOWS_GPT,WINDOWS,XEN.")));
    }
  }
  auto yes = frame::ConfirmUnlessForced(ctx, *cmd.UI, kChargesQuestion);
  if (!yes) return errs::Fail(yes.error());
  if (!*yes) return {};
  auto receipt = cmd.StorageManager->OrderReplicantVolume(std::string(KindName(kind)), *volume, schedule, datacenter,
                                                          tier, iops, osType);
  if (!receipt) {
    return errs::Fail(
        frame::Failure("Failed to order replicant for volume {{.VolumeID}}.Please verify your options and try again.\n",
                       frame::IDValues("VolumeID", *volume), receipt.error()));
  }
  cmd.UI->Ok();
  PrintReceipt(*cmd.UI, *receipt);
  return {};
}

errs::Result<> RunReplicaLocations(const Command& cmd, const cliapp::Context& ctx) {
  auto volume = oneVolume(ctx);
  if (!volume) return errs::Fail(volume.error());
  auto locations = cmd.StorageManager->GetReplicationLocations(*volume);
  if (!locations) {
    return errs::Fail(frame::Failure("Failed to get datacenters for volume {{.VolumeID}}.\n",
                                     frame::IDValues("VolumeID", *volume), locations.error()));
  }
  if (locations->empty()) {
    cmd.UI->Say(i18n::T("No data centers compatible for replication."));
    return {};
  }
  auto table = cmd.UI->Table({i18n::T("ID"), i18n::T("Short Name"), i18n::T("Long Name")});
  for (const auto& location : *locations) {
    table->Add({utils::FormatIntPointer(location.id), utils::FormatStringPointer(location.name),
                utils::FormatStringPointer(location.longName)});
  }
  table->Print();
  return {};
}

errs::Result<> RunReplicaPartners(const Command& cmd, const cliapp::Context& ctx) {
  auto volume = oneVolume(ctx);
  if (!volume) return errs::Fail(volume.error());
  const text::Value data = frame::IDValues("VolumeID", *volume);
  auto partners = cmd.StorageManager->GetReplicationPartners(*volume);
  if (!partners) {
    return errs::Fail(
        frame::Failure("Failed to get replication partners for volume {{.VolumeID}}.\n", data, partners.error()));
  }
  if (partners->empty()) {
    cmd.UI->Say(i18n::T("There are no replication partners for volume {{.VolumeID}}.\n", data));
    return {};
  }
  auto table = cmd.UI->Table({i18n::T("ID"), i18n::T("User name"), i18n::T("Account ID"), i18n::T("Capacity (GB)"),
                              i18n::T("Hardware ID"), i18n::T("Guest ID"), i18n::T("Host ID")});
  for (const auto& replica : *partners) {
    table->Add({utils::FormatIntPointer(replica.id), utils::FormatStringPointer(replica.username),
                utils::FormatIntPointer(replica.accountId), utils::FormatIntPointer(replica.capacityGb),
                utils::FormatIntPointer(replica.hardwareId), utils::FormatIntPointer(replica.guestId),
                utils::FormatIntPointer(replica.hostId)});
  }
  table->Print();
  return {};
}

errs::Result<> RunReplicaFailover(const Command& cmd, const cliapp::Context& ctx) {
  if (auto ok = frame::RequireArgs(ctx, 2, kTwoArguments); !ok) return ok;
  auto volume = volumeId(ctx.Args()[0]);
  if (!volume) return errs::Fail(volume.error());
  auto replica = frame::ParseID(ctx.Args()[1], "Incorrect Usage: The replica ID has to be a positive integer.");
  if (!replica) return errs::Fail(replica.error());
  const Map data{{"ReplicaID", *replica}, {"VolumeID", *volume}};
  if (auto done = cmd.StorageManager->FailOverToReplicant(*volume, *replica); !done) {
    return errs::Fail(
        frame::Failure("Failover operation could not be initiated for volume {{.VolumeID}}.\n", data, done.error()));
  }
  frame::Succeed(*cmd.UI, "Failover of volume {{.VolumeID}} to replica {{.ReplicaID}} is now in progress.", data);
  return {};
}

errs::Result<> RunReplicaFailback(const Command& cmd, const cliapp::Context& ctx) {
  auto volume = oneVolume(ctx);
  if (!volume) return errs::Fail(volume.error());
  const text::Value data = frame::IDValues("VolumeID", *volume);
  if (auto done = cmd.StorageManager->FailBackFromReplicant(*volume); !done) {
    return errs::Fail(
        frame::Failure("Failback operation could not be initiated for volume {{.VolumeID}}.\n", data, done.error()));
  }
  frame::Succeed(*cmd.UI, "Failback of volume {{.VolumeID}} is now in progress.", data);
  return {};
}

errs::Result<> RunSnapshotCreate(const Command& cmd, const cliapp::Context& ctx) {
  auto volume = oneVolume(ctx);
  if (!volume) return errs::Fail(volume.error());
  auto snapshot = cmd.StorageManager->CreateSnapshot(*volume, ctx.String("note"));
  if (!snapshot) {
    return errs::Fail(
        frame::Failure("Error occurred while creating snapshot for volume {{.VolumeID}}.Ensure volume is "
                       "not failed over or in another state which prevents taking snapshots.\n",
                       frame::IDValues("VolumeID", *volume), snapshot.error()));
  }
  frame::Succeed(*cmd.UI, "New snapshot {{.SnapshotId}} was created.",
                 Map{{"SnapshotId", utils::FormatIntPointer(snapshot->id)}});
  return {};
}

errs::Result<> RunSnapshotList(const Command& cmd, const cliapp::Context& ctx) {
  auto volume = oneVolume(ctx);
  if (!volume) return errs::Fail(volume.error());
  auto snapshots = cmd.StorageManager->GetVolumeSnapshotList(*volume);
  if (!snapshots) {
    return errs::Fail(
        frame::Failure("Failed to get snapshot list on your account.\n", text::Value(), snapshots.error()));
  }
  // The sort key is read only after the fetch.
  const std::string sortby = ctx.String("sortby");
  if (!utils::SortByColumn<utils::Listing::Snapshots>(*snapshots, sortby) && !sortby.empty()) {
    return errs::Fail(
        usage(i18n::T("Incorrect Usage: --sortby {{.Column}} is not supported.", Map{{"Column", sortby}})));
  }
  auto table =
      cmd.UI->Table({i18n::T("ID"), i18n::T("name"), i18n::T("created"), i18n::T("size_bytes"), i18n::T("notes")});
  for (const auto& snapshot : *snapshots) {
    table->Add({utils::FormatIntPointer(snapshot.id), utils::FormatStringPointer(snapshot.username),
                utils::FormatStringPointer(snapshot.snapshotCreationTimestamp),
                utils::FormatStringPointer(snapshot.snapshotSizeBytes), utils::FormatStringPointer(snapshot.notes)});
  }
  table->Print();
  return {};
}

errs::Result<> RunSnapshotDelete(const Command& cmd, const cliapp::Context& ctx) {
  if (auto ok = frame::RequireArgs(ctx, 1); !ok) return ok;
  auto snapshot = snapshotId(ctx.Args()[0]);
  if (!snapshot) return errs::Fail(snapshot.error());
  if (auto done = cmd.StorageManager->DeleteSnapshot(*snapshot); !done) {
    return errs::Fail(frame::FailureOrNotFound("Failed to delete snapshot {{.ID}}.\n",
                                               "Unable to find snapshot with ID {{.ID}}.\n",
                                               frame::IDValues("ID", *snapshot), done.error()));
  }
  frame::Succeed(*cmd.UI, "Snapshot {{.SnapshotId}} was deleted.", frame::IDValues("SnapshotId", *snapshot));
  return {};
}

errs::Result<> RunSnapshotRestore(Kind kind, const Command& cmd, const cliapp::Context& ctx) {
  if (auto ok = frame::RequireArgs(ctx, 2, kTwoArguments); !ok) return ok;
  auto volume = volumeId(ctx.Args()[0]);
  if (!volume) return errs::Fail(volume.error());
  auto snapshot = snapshotId(ctx.Args()[1]);
  if (!snapshot) return errs::Fail(snapshot.error());
  if (auto done = cmd.StorageManager->RestoreFromSnapshot(*volume, *snapshot); !done) {
    return errs::Fail(frame::Failure("Failed to restore volume {{.VolumeID}} from snapshot {{.SnapshotId}}.\n",
                                     Map{{"SnapshotId", *snapshot}, {"VolumeID", *volume}}, done.error()));
  }
  frame::Succeed(*cmd.UI,
                 kind == Kind::Block ? "Block volume {{.VolumeId}} is being restored using snapshot {{.SnapshotId}}."
                                     : "File volume {{.VolumeId}} is being restored using snapshot {{.SnapshotId}}.",
                 Map{{"SnapshotId", *snapshot}, {"VolumeId", *volume}});
  return {};
}

errs::Result<> RunSnapshotOrder(Kind kind, const Command& cmd, const cliapp::Context& ctx) {
  auto volume = oneVolume(ctx);
  if (!volume) return errs::Fail(volume.error());
  if (!ctx.IsSet("size")) {
    const Map data{{"CommandName", cmd.CLIName}};
    return errs::Fail(usage(kind == Kind::Block ? i18n::T("Incorrect Usage: [-s|--size] is required.\nRun "
                                                          "'{{.CommandName}} dv block volume-options' to get available "
                                                          "options.",
                                                          data)
                                                : i18n::T("Incorrect Usage: [-s|--size] is required.\nRun "
                                                          "'{{.CommandName}} dv file volume-options' to get available "
                                                          "options.",
                                                          data)));
  }
  const std::int64_t size = ctx.Int("size");
  double tier = 0;
  if (ctx.IsSet("tier")) {
    tier = ctx.Float64("tier");
    if (auto ok = checkTier(tier); !ok) return ok;
  }
  std::int64_t iops = 0;
  if (ctx.IsSet("iops")) {
    iops = ctx.Int("iops");
    if (auto ok = checkIops(kind, iops, cmd.CLIName); !ok) return ok;
  }
  auto yes = frame::ConfirmUnlessForced(ctx, *cmd.UI, kChargesQuestion);
  if (!yes) return errs::Fail(yes.error());
  if (!*yes) return {};
  auto receipt = cmd.StorageManager->OrderSnapshotSpace(std::string(KindName(kind)), *volume, size,
                                                        cmd.OrdersSnapshotTier ? tier : 0, iops, ctx.Bool("upgrade"));
  if (!receipt) {
    return errs::Fail(frame::Failure(
        "Failed to order snapshot space for volume {{.VolumeID}}.Please verify your options and try again.\n",
        frame::IDValues("VolumeID", *volume), receipt.error()));
  }
  cmd.UI->Ok();
  PrintReceipt(*cmd.UI, *receipt);
  return {};
}

errs::Result<> RunSnapshotCancel(Kind kind, const Command& cmd, const cliapp::Context& ctx) {
  auto volume = oneVolume(ctx);
  if (!volume) return errs::Fail(volume.error());
  const bool block = kind == Kind::Block;
  const text::Value data = frame::IDValues("ID", *volume);
  auto yes = frame::ConfirmUnlessForced(
      ctx, *cmd.UI,
      block ? "This will cancel the block volume snapshot space: {{.ID}} and cannot be undone. Continue?"
            : "This will cancel the file volume snapshot space: {{.ID}} and cannot be undone. Continue?",
      data);
  if (!yes) return errs::Fail(yes.error());
  if (!*yes) return {};
  const bool immediate = ctx.IsSet("immediate");
  if (auto done = cmd.StorageManager->CancelSnapshotSpace(std::string(KindName(kind)), *volume, ctx.String("reason"),
                                                          immediate);
      !done) {
    return errs::Fail(frame::Failure("Failed to cancel snapshot space for volume {{.ID}}.\n", data, done.error()));
  }
  if (immediate) {
    frame::Succeed(*cmd.UI,
                   block ? "Block volume {{.ID}} has been marked for immediate snapshot cancellation."
                         : "File volume {{.ID}} has been marked for immediate snapshot cancellation.",
                   data);
  } else {
    frame::Succeed(*cmd.UI,
                   block ? "Block volume {{.ID}} has been marked for snapshot cancellation."
                         : "File volume {{.ID}} has been marked for snapshot cancellation.",
                   data);
  }
  return {};
}

errs::Result<> RunSnapshotEnable(const Command& cmd, const cliapp::Context& ctx) {
  auto volume = oneVolume(ctx);
  if (!volume) return errs::Fail(volume.error());
  if (!ctx.IsSet("schedule-type")) {
    return errs::Fail(
        usage(i18n::T("Incorrect Usage: [-s|--schedule-type] is required, options are: HOURLY, DAILY, WEEKLY.")));
  }
  const std::string type = ctx.String("schedule-type");
  if (!isSchedule(type)) {
    return errs::Fail(usage(i18n::T("Incorrect Usage: [-s|--schedule-type] must be HOURLY, DAILY, or WEEKLY.")));
  }
  if (!ctx.IsSet("retention-count")) {
    return errs::Fail(usage(i18n::T("Incorrect Usage: [-c|--retention-count] is required.")));
  }
  const std::int64_t retention = ctx.Int("retention-count");
  const std::int64_t minute = ctx.Int("minute");
  if (minute < 0 || minute > 59) {
    return errs::Fail(usage(i18n::T("Incorrect Usage: [-m|--minute] value must be between 0 and 59.")));
  }
  const std::int64_t hour = ctx.Int("hour");
  if (hour < 0 || hour > 23) {
    return errs::Fail(usage(i18n::T("Incorrect Usage: [-r|--hour] value must be between 0 and 23.")));
  }
  const std::int64_t day = ctx.Int("day-of-week");
  if (day < 0 || day > 6) {
    return errs::Fail(usage(i18n::T("Incorrect Usage: [-d|--day-of-week] value must be between 0 and 6.")));
  }
  const Map data{{"ScheduleType", type}, {"VolumeID", *volume}};
  if (auto done = cmd.StorageManager->EnableSnapshot(*volume, type, retention, minute, hour,
                                                     std::string(kWeekdayNames[static_cast<std::size_t>(day)]));
      !done) {
    return errs::Fail(
        frame::Failure("Failed to enable {{.ScheduleType}} snapshot for volume {{.VolumeID}}.\n", data, done.error()));
  }
  frame::Succeed(*cmd.UI, "{{.ScheduleType}} snapshots have been enabled for volume {{.VolumeID}}.", data);
  return {};
}

errs::Result<> RunSnapshotDisable(const Command& cmd, const cliapp::Context& ctx) {
  auto volume = oneVolume(ctx);
  if (!volume) return errs::Fail(volume.error());
  if (!ctx.IsSet("schedule-type")) {
    return errs::Fail(
        usage(i18n::T("Incorrect Usage: [--schedule-type] is required, options are: HOURLY, DAILY, WEEKLY.")));
  }
  const std::string type = ctx.String("schedule-type");
  if (!isSchedule(type)) {
    return errs::Fail(usage(i18n::T("Incorrect Usage: [--schedule-type] must be HOURLY, DAILY, or WEEKLY.")));
  }
  const Map data{{"ScheduleType", type}, {"VolumeID", *volume}};
  if (auto done = cmd.StorageManager->DisableSnapshots(*volume, type); !done) {
    return errs::Fail(
        frame::Failure("Failed to disable {{.ScheduleType}} snapshot for volume {{.VolumeID}}.\n", data, done.error()));
  }
  frame::Succeed(*cmd.UI, "{{.ScheduleType}} snapshots have been disabled for volume {{.VolumeID}}.", data);
  return {};
}

errs::Result<> RunSnapshotScheduleList(const Command& cmd, const cliapp::Context& ctx) {
  auto volume = oneVolume(ctx);
  if (!volume) return errs::Fail(volume.error());
  auto storage = cmd.StorageManager->GetVolumeSnapshotSchedules(*volume);
  if (!storage) {
    return errs::Fail(
        frame::Failure("Failed to get snapshot schedule list on your account.\n", text::Value(), storage.error()));
  }
  auto table =
      cmd.UI->Table({i18n::T("id"), i18n::T("active"), i18n::T("type"), i18n::T("replication"), i18n::T("date_created"),
                     i18n::T("minute"), i18n::T("hour"), i18n::T("day"), i18n::T("week"), i18n::T("day_of_week"),
                     i18n::T("date_of_month"), i18n::T("month_of_year"), i18n::T("maximum_snapshots")});
  for (const auto& schedule : Items(storage->schedules)) {
    const auto row = ScheduleRow(schedule);
    table->Add(std::vector<std::string>(row.begin(), row.end()));
  }
  table->Print();
  return {};
}

}  // namespace dravine::storage
