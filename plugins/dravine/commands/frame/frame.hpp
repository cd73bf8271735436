// What every command of the plug-in shares: the dependencies the action table hands to a command, the
// table itself, and the steps each Run takes in the same way (argument count, identifier, confirmation,
// exit errors of a failed call or a missing object, the success lines, the table of a listing's columns).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cliapp/command.hpp"
#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "common/paging/held_items.hpp"
#include "common/text/value.hpp"
#include "infra/datatypes/box.hpp"
#include "infra/datatypes/time.hpp"
#include "infra/session/session.hpp"
#include "plugins/dravine/managers/frame.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"
#include "plugin/plugin_context.hpp"
#include "terminal/ui.hpp"

namespace managers {
class VirtualServerManager;
class ImageManager;
class NetworkManager;
class FirewallManager;
class DNSManager;
class StorageManager;
class SecurityManager;
class CDNManager;
class IPSECManager;
class LoadBalancerManager;
class HardwareServerManager;
class OrderManager;
class UserManager;
class CallAPIManager;
}  // namespace managers

namespace dravine {

/// One action per action key of the plug-in's commands.
using ActionTable = std::map<std::string, cliapp::ActionFunc, std::less<>>;

}  // namespace dravine

namespace dravine::frame {

/// What the action table hands to each command's slot: the UI, the plug-in context and the table's
/// managers, one instance of each, all on the one session, shared by every slot that uses it.
struct Deps {
  std::shared_ptr<plugin::PluginContext> Context;
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::VirtualServerManager> VirtualServerManager;
  std::shared_ptr<managers::ImageManager> ImageManager;
  std::shared_ptr<managers::NetworkManager> NetworkManager;
  std::shared_ptr<managers::FirewallManager> FirewallManager;
  std::shared_ptr<managers::DNSManager> DNSManager;
  std::shared_ptr<managers::StorageManager> StorageManager;
  std::shared_ptr<managers::SecurityManager> SecurityManager;
  std::shared_ptr<managers::CDNManager> CDNManager;
  std::shared_ptr<managers::IPSECManager> IPSECManager;
  std::shared_ptr<managers::LoadBalancerManager> LoadBalancerManager;
  std::shared_ptr<managers::HardwareServerManager> HardwareServerManager;
  std::shared_ptr<managers::OrderManager> OrderManager;
  std::shared_ptr<managers::UserManager> UserManager;
  std::shared_ptr<managers::CallAPIManager> CallAPIManager;
};

namespace detail {
/// What a slot runs: the table's dependencies and the run step of the slot's command type. Every slot is of
/// this one type, so the action table's function wrappers are compiled once, not once per command.
struct SlotAction {
  Deps deps;
  errs::Result<> (*run)(const Deps&, cliapp::Context&);

  errs::Result<> operator()(cliapp::Context& ctx) const { return run(deps, ctx); }
};

/// A fresh command of type Cmd, given the UI and, for each member of that name it has, the plug-in context and
/// the table's manager, run once.
template <class Cmd>
errs::Result<> RunSlot(const Deps& deps, cliapp::Context& ctx) {
  Cmd command;
  command.UI = deps.UI;
  if constexpr (requires { command.Context; }) command.Context = deps.Context;
  if constexpr (requires { command.VirtualServerManager; }) command.VirtualServerManager = deps.VirtualServerManager;
  if constexpr (requires { command.ImageManager; }) command.ImageManager = deps.ImageManager;
  if constexpr (requires { command.NetworkManager; }) command.NetworkManager = deps.NetworkManager;
  if constexpr (requires { command.FirewallManager; }) command.FirewallManager = deps.FirewallManager;
  if constexpr (requires { command.DNSManager; }) command.DNSManager = deps.DNSManager;
  if constexpr (requires { command.StorageManager; }) command.StorageManager = deps.StorageManager;
  if constexpr (requires { command.SecurityManager; }) command.SecurityManager = deps.SecurityManager;
  if constexpr (requires { command.CDNManager; }) command.CDNManager = deps.CDNManager;
  if constexpr (requires { command.IPSECManager; }) command.IPSECManager = deps.IPSECManager;
  if constexpr (requires { command.LoadBalancerManager; }) command.LoadBalancerManager = deps.LoadBalancerManager;
  if constexpr (requires { command.HardwareServerManager; }) command.HardwareServerManager = deps.HardwareServerManager;
  if constexpr (requires { command.OrderManager; }) command.OrderManager = deps.OrderManager;
  if constexpr (requires { command.UserManager; }) command.UserManager = deps.UserManager;
  if constexpr (requires { command.CallAPIManager; }) command.CallAPIManager = deps.CallAPIManager;
  return command.Run(ctx);
}
}  // namespace detail

/// The slot of one command type: a fresh command per run, given the UI and, for each member of that name
/// it has, the plug-in context and the table's manager.
template <class Cmd>
cliapp::ActionFunc Slot(const Deps& deps) {
  return detail::SlotAction{deps, &detail::RunSlot<Cmd>};
}

/// An exit error with the message as given (already translated) and the code.
errs::Error ExitError(std::string message, int code);

/// The usage error of a command that takes exactly one positional argument.
inline constexpr std::string_view kOneArgument = "Incorrect Usage: This command requires one argument.";

/// Exactly `count` positional arguments, else exit code 1 with T(usage).
errs::Result<> RequireArgs(const cliapp::Context& ctx, std::size_t count, std::string_view usage = kOneArgument);

/// A decimal signed 64-bit number (optional sign, digits, nothing else): "+42" is 42, "007" is 7.
/// Anything else is exit code 1 with T(usage).
errs::Result<std::int64_t> ParseID(std::string_view text, std::string_view usage);

/// A port speed the edit commands accept, in Mbps: 0, 10, 100, 1000 or 10000.
bool ValidPortSpeed(std::int64_t speed);

/// The edit commands' user data: the --userdata text, or the contents of the --userfile file when that is
/// given. A file that cannot be read is exit code 1: "Failed to read user data file: <path>." and the
/// reading error on the next line.
errs::Result<std::string> UserDataOption(const cliapp::Context& ctx);

/// The text of the force option's question: unless `force` is given, asks T(question, values). True to go
/// on. A "no" prints T("Aborted.") and gives false (the command then returns success). An answer that
/// cannot be read, or is neither yes nor no, is exit code 1 with the prompt error's own text.
errs::Result<bool> ConfirmUnlessForced(const cliapp::Context& ctx, terminal::UI& ui, std::string_view question,
                                       const text::Value& values = text::Value(), std::string_view force = "force");

/// As ConfirmUnlessForced, asked always.
errs::Result<bool> Confirm(terminal::UI& ui, std::string_view question, const text::Value& values = text::Value());

/// Exit code 2: T(failure, values) followed at once by the error's text.
errs::Error Failure(std::string_view failure, const text::Value& values, const errs::Error& err);

/// True when the error, or one it wraps, is a dv::ObjectNotFoundError.
bool IsNotFound(const errs::Error& err);

/// Exit code 0: T(notFound, values) followed at once by the error's text.
errs::Error NotFound(std::string_view notFound, const text::Value& values, const errs::Error& err);

/// NotFound when IsNotFound(err), else Failure.
errs::Error FailureOrNotFound(std::string_view failure, std::string_view notFound, const text::Value& values,
                              const errs::Error& err);

/// `Ok`, then `Say` with T(success, values).
void Succeed(terminal::UI& ui, std::string_view success, const text::Value& values = text::Value());

/// A listing's table: the given headers, then one row per item holding cell(item, column) for each
/// shown column, in the columns' order.
template <class Items, class Cell>
void PrintColumns(terminal::UI& ui, std::vector<std::string> headers, const std::vector<std::string>& columns,
                  const Items& items, Cell cell) {
  auto table = ui.Table(std::move(headers));
  std::vector<std::string> row(columns.size());
  for (const auto& item : items) {
    for (std::size_t i = 0; i < columns.size(); ++i) row[i] = cell(item, columns[i]);
    table->Add(row);
  }
  table->Print();
}

/// Where a listed record stands in its --sortby order when only its cells are kept: the record's rank in
/// the utils order (utils::RankerOf), compared as every listing order compares, with its text key copied,
/// as the record goes once its row is added. The default rank is the same for every record (the reply's
/// order).
class ListingRank {
 public:
  ListingRank() = default;
  explicit ListingRank(const utils::Rank& rank) : rank_(rank), text_(rank.TextKey()) { rank_.ViewText({}); }

  /// The rank, viewing the copied text.
  utils::Rank Key() const {
    utils::Rank rank = rank_;
    rank.ViewText(text_);
    return rank;
  }
  const std::string& Text() const { return text_; }
  friend bool operator<(const ListingRank& a, const ListingRank& b) { return a.Key() < b.Key(); }

 private:
  utils::Rank rank_;
  std::string text_;
};

}  // namespace dravine::frame

/// The heap a rank owns: its text's own block.
template <>
struct paging::HeapOf<dravine::frame::ListingRank> {
  static std::uint64_t Bytes(const dravine::frame::ListingRank& rank) { return TextBlockBytes(rank.Text()); }
};

namespace dravine::frame {

/// A listing kept as its table's cells while the records arrive (each record can be dropped once added),
/// with each row's rank. What it keeps is held (paging::HeldList, paging::HeldText): past the bound of held
/// records every row is dropped, no further row is kept and nothing is printed (the run fails with the
/// bound's error).
class ListedRows {
 public:
  explicit ListedRows(std::vector<std::string> columns) : columns_(std::move(columns)) {}

  /// A row of cell(item, column) for each shown column, at `rank`.
  template <class Item, class Cell>
  void Add(const Item& item, ListingRank rank, Cell cell) {
    if (!ranks_.Add(std::move(rank))) return drop();
    for (const auto& column : columns_) {
      if (!cells_.Append(cell(item, column)) || !cellEnds_.Add(cells_.size())) return drop();
    }
  }
  /// The table: the given headers, then the rows by rank, rows of equal rank in the order they came.
  void Print(terminal::UI& ui, std::vector<std::string> headers);

 private:
  void drop();

  std::vector<std::string> columns_;
  paging::HeldText cells_;                  // every cell, packed
  paging::HeldList<std::size_t> cellEnds_;  // cell k of all ends at cellEnds_[k]
  paging::HeldList<ListingRank> ranks_;     // each row's rank, in the order the rows came
};

/// The tag names of listed tag references (references without one skipped), joined as the tags column
/// shows them.
std::string TagNames(const datatypes::List<managers::ListedTagReference>& refs);

/// The user name of whoever ordered a listed billing item, as its user record holds it; null when the item or a
/// link on the way is absent.
template <class BillingItem>
const std::optional<std::string>* OrderedBy(const datatypes::Box<BillingItem>& item) {
  if (item && item->member && item->member->member && item->member->member->member) {
    return &item->member->member->member->member;
  }
  return nullptr;
}

/// The created_by cell of a listed billing item: the user name, the empty text when a link is absent.
template <class BillingItem>
std::string OrderedByCell(const datatypes::Box<BillingItem>& item) {
  const auto* user = OrderedBy(item);
  return user ? utils::FormatStringPointer(*user) : "";
}

/// The "{{.ID}}"-style placeholder table of one number.
text::Value IDValues(std::string_view name, std::int64_t id);

}  // namespace dravine::frame
