// The `dv cdn` commands.
#include "plugins/dravine/commands/cdn/cdn.hpp"

#include <string>
#include <vector>

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::cdn {
namespace {

constexpr std::string_view kAccountIDUsage = "Incorrect Usage: The account ID has to be a positive integer.";
constexpr std::size_t kContentGroup = 5;  // URLs per request, as the manager sends them

/// The argument count, then the account id of the first argument.
errs::Result<std::int64_t> AccountID(const cliapp::Context& ctx, std::size_t count, std::string_view usage) {
  if (auto counted = frame::RequireArgs(ctx, count, usage); !counted) return std::unexpected(counted.error());
  return frame::ParseID(ctx.Args()[0], kAccountIDUsage);
}

errs::Result<std::int64_t> AccountIDAtLeastTwo(const cliapp::Context& ctx) {
  if (ctx.NArg() < 2) {
    return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: This command requires at least two arguments."), 1));
  }
  return frame::ParseID(ctx.Args()[0], kAccountIDUsage);
}

/// "[a b c]".
std::string URLList(std::vector<std::string>::const_iterator begin, std::vector<std::string>::const_iterator end) {
  std::string out = "[";
  for (auto it = begin; it != end; ++it) {
    if (it != begin) out += ' ';
    out += *it;
  }
  return out + "]";
}

using ContentCall = errs::Result<> (managers::CDNManager::*)(std::int64_t, const std::vector<std::string>&);

/// Load and purge: the URLs in groups, stopping at the first failing group.
errs::Result<> SendContent(terminal::UI& ui, managers::CDNManager& manager, ContentCall call, std::int64_t id,
                           const std::vector<std::string>& urls, std::string_view failure, std::string_view done) {
  std::size_t sent = 0;
  while (sent < urls.size()) {
    const std::size_t next = std::min(urls.size(), sent + kContentGroup);
    const std::vector<std::string> group(urls.begin() + static_cast<std::ptrdiff_t>(sent),
                                         urls.begin() + static_cast<std::ptrdiff_t>(next));
    if (auto result = (manager.*call)(id, group); !result) {
      for (std::size_t i = 0; i < sent; ++i) ui.Say(i18n::T(done, text::Map{{"URL", urls[i]}, {"AccountID", id}}));
      return errs::Fail(frame::Failure(
          failure,
          text::Map{{"URLs", URLList(urls.begin() + static_cast<std::ptrdiff_t>(sent), urls.end())}, {"AccountID", id}},
          result.error()));
    }
    sent = next;
  }
  ui.Ok();
  for (const std::string& url : urls) ui.Say(i18n::T(done, text::Map{{"URL", url}, {"AccountID", id}}));
  return {};
}

}  // namespace

errs::Result<> ListCommand::Run(cliapp::Context& ctx) const {
  const std::string sortby = ctx.String("sortby");
  if (!sortby.empty() && sortby != "id" && sortby != "name" && sortby != "type" && sortby != "created") {
    return errs::Fail(
        frame::ExitError(i18n::T("Incorrect Usage: --sortby '{{.Column}}' is not supported.", text::Map{{"Column", sortby}}), 1));
  }
  auto accounts = CDNManager->ListAccounts(ctx.Int("order"));
  if (!accounts) return errs::Fail(frame::Failure("Failed to list CDN accounts on your account.\n", {}, accounts.error()));
  if (accounts->empty()) {
    UI->Say(i18n::T("No CDN accounts are found."));
    return {};
  }
  utils::SortByColumn<utils::Listing::Accounts>(*accounts, sortby.empty() ? std::string_view("id") : sortby);
  auto table = UI->Table({i18n::T("ID"), i18n::T("Account Name"), i18n::T("Type"), i18n::T("Created"), i18n::T("Notes")});
  for (const auto& account : *accounts) {
    table->Add({utils::FormatIntPointer(account.id), utils::FormatStringPointer(account.cdnAccountName),
                utils::FormatStringPointer(account.cdnSolutionName), utils::FormatDVTimePointer(account.createDate),
                utils::FormatStringPointer(account.cdnAccountNote)});
  }
  table->Print();
  return {};
}

errs::Result<> DetailCommand::Run(cliapp::Context& ctx) const {
  auto id = AccountID(ctx, 1, "Incorrect Usage: This command requires one argument.");
  if (!id) return std::unexpected(id.error());
  auto account = CDNManager->GetAccount(*id, "");
  if (!account) {
    return errs::Fail(frame::Failure("Failed to get CDN account {{.AccountID}}.\n", frame::IDValues("AccountID", *id),
                                     account.error()));
  }
  auto table = UI->Table({i18n::T("Name"), i18n::T("Value")});
  table->Add({i18n::T("ID"), utils::FormatIntPointer(account->id)});
  table->Add({i18n::T("Account Name"), utils::FormatStringPointer(account->cdnAccountName)});
  table->Add({i18n::T("Type"), utils::FormatStringPointer(account->cdnSolutionName)});
  if (account->status) table->Add({i18n::T("Status"), utils::FormatStringPointer(account->status->name)});
  table->Add({i18n::T("Created"), utils::FormatDVTimePointer(account->createDate)});
  table->Add({i18n::T("Notes"), utils::FormatStringPointer(account->cdnAccountNote)});
  table->Print();
  return {};
}

errs::Result<> OptionsCommand::Run(cliapp::Context&) const {
  auto options = CDNManager->GetCDNOrderOptions();
  if (!options) return errs::Fail(frame::Failure("Failed to get CDN order options.\n", {}, options.error()));
  auto list = [&](const char* key) {
    const auto found = options->find(key);
    return found == options->end() ? std::string() : utils::IntSliceToString(found->second);
  };
  auto table = UI->Table({i18n::T("Name"), i18n::T("Options")});
  table->Add({i18n::T("Bandwidth"), list("bandwidth")});
  table->Add({i18n::T("Storage"), list("storage")});
  table->Print();
  return {};
}

errs::Result<> OrderCommand::Run(cliapp::Context& ctx) const {
  auto goOn = frame::ConfirmUnlessForced(ctx, *UI, "This action will incur charges on your account. Continue?");
  if (!goOn || !*goOn) return goOn ? errs::Result<>() : std::unexpected(goOn.error());
  auto receipt = CDNManager->OrderCDNAccount(ctx.Int("bandwidth"), ctx.Int("storage"));
  if (!receipt) return errs::Fail(frame::Failure("Failed to order CDN account.\n", {}, receipt.error()));
  const std::int64_t orderID = receipt->orderId.value_or(0);
  UI->Ok();
  UI->Say(i18n::T("The order {{.OrderID}} was placed.", frame::IDValues("OrderID", orderID)));
  UI->Say(i18n::T("You may run '{{.CommandName}} dv cdn list --order {{.OrderID}}' to find this CDN account.",
                  text::Map{{"CommandName", Context->CLIName()}, {"OrderID", orderID}}));
  return {};
}

errs::Result<> CancelCommand::Run(cliapp::Context& ctx) const {
  auto id = AccountID(ctx, 1, "Incorrect Usage: This command requires one argument.");
  if (!id) return std::unexpected(id.error());
  const text::Value values = frame::IDValues("AccountID", *id);
  auto goOn = frame::ConfirmUnlessForced(
      ctx, *UI, "This will cancel CDN account: {{.AccountID}} and cannot be undone. Continue?", values);
  if (!goOn || !*goOn) return goOn ? errs::Result<>() : std::unexpected(goOn.error());
  if (auto done = CDNManager->CancelCDNAccount(*id, true, ""); !done) {
    return errs::Fail(frame::Failure("Failed to cancel CDN account {{.AccountID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "CDN account {{.AccountID}} is cancelled.", values);
  return {};
}

errs::Result<> AddOriginCommand::Run(cliapp::Context& ctx) const {
  auto id = AccountID(ctx, 2, "Incorrect Usage: This command requires two arguments.");
  if (!id) return std::unexpected(id.error());
  const std::string& origin = ctx.Args()[1];
  std::string mediaType = "http";
  if (ctx.IsSet("type")) {
    mediaType = ctx.String("type");
    if (mediaType != "http" && mediaType != "flash" && mediaType != "wm") {
      return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: -t has to be: http or flash or wm."), 1));
    }
  }
  const text::Value values = text::Map{{"Origin", origin}, {"AccountID", *id}};
  if (auto added = CDNManager->AddOrigin(*id, mediaType, origin, ctx.String("cname"), false); !added) {
    return errs::Fail(frame::Failure("Failed to add origin {{.Origin}} to CDN account {{.AccountID}}.\n", values,
                                     added.error()));
  }
  frame::Succeed(*UI, "Origin {{.Origin}} is added to CDN account {{.AccountID}}.", values);
  return {};
}

errs::Result<> ListOriginCommand::Run(cliapp::Context& ctx) const {
  auto id = AccountID(ctx, 1, "Incorrect Usage: This command requires one argument.");
  if (!id) return std::unexpected(id.error());
  const text::Value values = frame::IDValues("AccountID", *id);
  auto origins = CDNManager->GetOrigins(*id);
  if (!origins) {
    return errs::Fail(frame::Failure("Failed to list origins on CDN account {{.AccountID}}.\n", values, origins.error()));
  }
  if (origins->empty()) {
    UI->Say(i18n::T("No origins are found on CDN account {{.AccountID}}.", values));
    return {};
  }
  auto table = UI->Table({i18n::T("ID"), i18n::T("Media Type"), i18n::T("CName"), i18n::T("Origin URL")});
  for (const auto& origin : *origins) {
    table->Add({utils::FormatStringPointer(origin.id), utils::FormatStringPointer(origin.mediaType),
                utils::FormatStringPointer(origin.cname), utils::FormatStringPointer(origin.originUrl)});
  }
  table->Print();
  return {};
}

errs::Result<> RemoveOriginCommand::Run(cliapp::Context& ctx) const {
  auto id = AccountID(ctx, 2, "Incorrect Usage: This command requires two arguments.");
  if (!id) return std::unexpected(id.error());
  const std::string& originID = ctx.Args()[1];
  const text::Value values = text::Map{{"OriginID", originID}, {"AccountID", *id}};
  auto goOn = frame::ConfirmUnlessForced(ctx, *UI,
                                         "This will remove origin {{.OriginID}} from CDN account: {{.AccountID}}. Continue?",
                                         values);
  if (!goOn || !*goOn) return goOn ? errs::Result<>() : std::unexpected(goOn.error());
  if (auto removed = CDNManager->RemoveOrigin(*id, originID); !removed) {
    return errs::Fail(frame::Failure("Failed to remove origin {{.OriginID}} from CDN account {{.AccountID}}.\n", values,
                                     removed.error()));
  }
  frame::Succeed(*UI, "Origin {{.OriginID}} is removed from CDN account {{.AccountID}}.", values);
  return {};
}

errs::Result<> LoadCommand::Run(cliapp::Context& ctx) const {
  auto id = AccountIDAtLeastTwo(ctx);
  if (!id) return std::unexpected(id.error());
  const std::vector<std::string> urls(ctx.Args().begin() + 1, ctx.Args().end());
  return SendContent(*UI, *CDNManager, &managers::CDNManager::LoadContent, *id, urls,
                     "Failed to load content {{.URLs}} on CDN account {{.AccountID}}.\n",
                     "Content {{.URL}} is loaded on CDN account {{.AccountID}}.");
}

errs::Result<> PurgeCommand::Run(cliapp::Context& ctx) const {
  auto id = AccountIDAtLeastTwo(ctx);
  if (!id) return std::unexpected(id.error());
  const std::vector<std::string> urls(ctx.Args().begin() + 1, ctx.Args().end());
  auto goOn = frame::ConfirmUnlessForced(
      ctx, *UI, "This will purge content {{.ContentURLs}} from CDN account: {{.AccountID}}. Continue?",
      text::Map{{"ContentURLs", URLList(urls.begin(), urls.end())}, {"AccountID", *id}});
  if (!goOn || !*goOn) return goOn ? errs::Result<>() : std::unexpected(goOn.error());
  return SendContent(*UI, *CDNManager, &managers::CDNManager::PurgeContent, *id, urls,
                     "Failed to purge content {{.URLs}} on CDN account {{.AccountID}}.\n",
                     "Content {{.URL}} is purged on CDN account {{.AccountID}}.");
}

}  // namespace dravine::cdn
