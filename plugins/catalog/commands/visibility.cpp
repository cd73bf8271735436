// entry-visibility, entry-visibility-set and blacklist.
#include <map>

#include "common/text/strings.hpp"
#include "plugins/catalog/commands/commands.hpp"
#include "plugins/catalog/commands/shared/shared.hpp"
#include "plugins/catalog/errors/errors.hpp"
#include "plugins/catalog/i18n/i18n.hpp"

namespace catalog::commands {

using i18n::T;

namespace {

using AccountsMap = std::map<std::string, std::string>;

// The "accounts_map" member's text members, when it is an object.
std::optional<AccountsMap> accountsMap(const errs::Result<jsonrec::Json>& info) {
  // A failed lookup counts as no map at all, not as an error: the account names are extra detail,
  // and the visibility can be shown without them.
  if (!info || !info->is_object()) return std::nullopt;
  auto it = info->find("accounts_map");
  if (it == info->end() || !it->is_object()) return std::nullopt;
  AccountsMap out;
  for (auto member = it->begin(); member != it->end(); ++member) {
    // Members of another type are skipped, because get<std::string>() would throw on them.
    if (member.value().is_string()) out[member.key()] = member.value().get<std::string>();
  }
  return out;
}

// The words of the text that hold an at sign.
std::vector<std::string> emails(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  // Runs one step past the end so that the last word, which no space follows, is also tested and
  // stored. Only a space separates words, so "x a@b" gives the single result "a@b", while
  // punctuation stays attached to its word.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      if (word.find('@') != std::string::npos) out.push_back(word);
      word.clear();
    } else {
      word += text[i];
    }
  }
  return out;
}

// The name does three jobs: it picks the list, heads the column and forms the message id "The
// Includes list is empty". Any name other than "Includes" selects the Exclude list.
void printList(terminal::UI& ui, const models::Visibility& visibility, const std::optional<AccountsMap>& info,
               const std::string& name) {
  const auto& accounts = name == "Includes" ? visibility.Include.Accounts : visibility.Exclude.Accounts;
  if (!accounts || accounts->empty()) {
    ui.Say(T("The " + name + " list is empty"));
    return;
  }
  auto table = ui.Table({name, "Set By"});
  for (const auto& [account, setBy] : *accounts) {
    std::vector<std::string> found;
    if (info) {
      if (auto it = info->find(account); it != info->end()) found = emails(it->second);
    }
    // An account without a known e-mail address is shown by its id, so "123" becomes "a/123". An
    // account with several addresses gets one row for each, all with the same "Set By" value.
    if (found.empty()) {
      table->Add({"a/" + account, setBy});
      continue;
    }
    for (const auto& email : found) table->Add({email, setBy});
  }
  table->Print();
}

}  // namespace

// The entry ID is checked before the login, so a usage mistake is reported without any request.
// Progress lines appear only when no output format was given, which keeps JSON output free of
// other text; a format other than JSON drops those lines but still prints the tables.
errs::Result<> EntryVisibility::Run(cliapp::Context& ctx) {
  const std::string id = firstArg(ctx);
  if (id.empty()) return errs::Fail(errors::ErrEntryIDRequired());
  if (auto ok = shared::CheckLogin(*pluginContext); !ok) return ok;
  const std::string output = ctx.String("output");
  const bool global = ctx.Bool("global");
  const bool json = text::ToLowerASCII(output) == "json";
  const auto info = accountsMap(catalogRepo->GetAccountInfo(id, global));
  if (output.empty()) ui->Say(T("Getting visibility..."));
  auto visibility = catalogRepo->GetVisibility(id, global);
  if (!visibility) return errs::Fail(visibility.error());
  if (output.empty()) ui->Ok();
  // An empty owner is taken to mean that there is no such entry. That is a normal end, not a
  // failure, and JSON callers still receive a valid document, "{}".
  if (visibility->Owner.empty()) {
    ui->Say(json ? "{}" : T("entry not found"));
    return {};
  }
  if (json) {
    ui->Say(jsonrec::DumpIndented(jsonrec::ToJson(*visibility), "\t  "));
    return {};
  }
  auto table = ui->Table({"", ""});
  table->Add({T("ID"), id});
  std::vector<std::string> owners;
  if (info) {
    for (const auto& [account, text] : *info) {
      // The map's keys may lack the prefix that the owner carries, so both forms are compared: key
      // "123" matches owner "123" as well as "a/123".
      if (account != visibility->Owner && "a/" + account != visibility->Owner) continue;
      for (const auto& email : emails(text)) owners.push_back(email);
    }
  }
  // Falls back to the raw owner, so the table has an owner row even when no address was found.
  if (owners.empty()) owners.push_back(visibility->Owner);
  for (const auto& owner : owners) table->Add({T("Owner"), owner});
  if (!visibility->Restrictions.empty()) table->Add({T("Restrict"), visibility->Restrictions});
  table->Print();
  printList(*ui, *visibility, info, "Includes");
  printList(*ui, *visibility, info, "Excludes");
  return {};
}

// Gathers all the edits in one record and writes it once at the end, so a failure in any earlier
// step leaves the stored visibility untouched.
errs::Result<> EntryVisibilitySet::Run(cliapp::Context& ctx) {
  const std::string id = firstArg(ctx);
  if (id.empty()) return errs::Fail(errors::ErrEntryIDRequired());
  if (auto ok = shared::CheckLogin(*pluginContext); !ok) return ok;
  const bool global = ctx.Bool("global");
  const std::string parameters = ctx.String("c");

  // The list's pieces that are GUIDs, in order, then the GUIDs of its e-mail addresses, in order.
  auto resolve = [&](const std::string& value) -> errs::Result<std::vector<std::string>> {
    std::vector<std::string> guids, addresses;
    // Pieces with an at sign need a lookup, the rest are taken as GUIDs. For "a@b,123" the result
    // is "123" followed by the GUID found for "a@b". One address that cannot be resolved fails the
    // whole command.
    for (auto& piece : text::SplitCopy(value, ',')) (piece.find('@') != std::string::npos ? addresses : guids).push_back(piece);
    for (const auto& address : addresses) {
      auto account = catalogRepo->ResolveEmailToID(id, address, global);
      if (!account) return errs::Fail(account.error());
      guids.push_back(account->GUID);
    }
    return guids;
  };

  models::Visibility record;
  bool changed = false;
  auto current = [&]() -> errs::Result<> {
    // The flag also tells whether the record has been loaded. Each edit must set it after calling
    // this, or the next edit would read the stored visibility again and lose the earlier one.
    if (changed) return {};
    auto read = catalogRepo->GetVisibility(id, global);
    if (!read) return errs::Fail(read.error());
    record = std::move(*read);
    return {};
  };
  // Ties a flag to the list it edits through a pointer to member, so one loop serves all four
  // flags. They are applied in table order, additions to a list before removals from it.
  struct ListChange {
    const char* flag;
    models::VisibilityDetail models::Visibility::*list;
    bool add;
  };
  const ListChange lists[] = {{"includes-add", &models::Visibility::Include, true},
                              {"includes-remove", &models::Visibility::Include, false},
                              {"excludes-add", &models::Visibility::Exclude, true},
                              {"excludes-remove", &models::Visibility::Exclude, false}};
  for (const auto& change : lists) {
    const std::string value = ctx.String(change.flag);
    if (value.empty()) continue;
    auto guids = resolve(value);
    if (!guids) return errs::Fail(guids.error());
    // Read only once the accounts are resolved, and only by the first edit.
    if (auto ok = current(); !ok) return ok;
    auto& accounts = (record.*change.list).Accounts;
    if (change.add) {
      accounts = addAccounts(std::move(accounts), *guids);
    } else {
      auto removed = removeAccounts(std::move(accounts), *guids);
      if (!removed) return errs::Fail(removed.error());
      accounts = std::move(*removed);
    }
    changed = true;
  }
  if (std::string owner = ctx.String("owner"); !owner.empty()) {
    if (owner.find('@') != std::string::npos) {
      auto account = catalogRepo->ResolveEmailToID(id, owner, global);
      if (!account) return errs::Fail(account.error());
      owner = account->GUID;
    }
    if (auto ok = current(); !ok) return ok;
    // Account owners are stored with the "a/" prefix, so "123" becomes "a/123"; the word "global"
    // is kept as it is.
    record.Owner = owner == "global" ? owner : "a/" + owner;
    changed = true;
  }
  // If both switches are given, "unrestrict" comes second and its level stands.
  for (const auto& [flag, level] : {std::pair{"restrict", "private"}, std::pair{"unrestrict", "public"}}) {
    if (!ctx.Bool(flag)) continue;
    if (auto ok = current(); !ok) return ok;
    if (!record.Restrictions.empty()) record.Restrictions = level;
    changed = true;
  }
  if (!parameters.empty()) {
    // By now any other editing flag has set changed, so this one test covers them all. The record
    // is therefore still a fresh one when the JSON is decoded into it.
    if (changed) return errs::Fail(errors::ErrFlagCExclusive());
    auto document = readParameters(parameters);
    if (!document) return errs::Fail(document.error());
    if (auto decoded = jsonrec::FromJson(*document, record); !decoded) return errs::Fail(errors::ErrUnableToParseJSON());
  } else if (!changed) {
    // Nothing to change: an empty record would wipe the entry's visibility.
    return errs::Fail(T("Incorrect usage. Specify at least one change of the visibility."));
  }
  ui->Say(T("Updating an exisiting catalog entry..."));
  if (auto set = catalogRepo->SetVisibility(id, record, global); !set) return set;
  ui->Ok();
  ui->Say(T("Successfully updated the catalog entry's visibility."));
  return {};
}

namespace {

bool isService(const models::Entry& entry) { return entry.Kind == "service" || entry.Kind == "iaas"; }

}  // namespace

// Works on the account currently targeted: it lists the entries that exclude it, or adds it to or
// removes it from the exclude lists of the named entries. Listing returns early, so add and remove
// have no effect beside it.
errs::Result<> Blacklist::Run(cliapp::Context& ctx) {
  const std::string add = ctx.String("add");
  const std::string remove = ctx.String("remove");
  const bool list = ctx.Bool("service-list");
  const std::string output = ctx.String("output");
  if (add.empty() && remove.empty() && !list) {
    return errs::Fail(T("Incorrect usage. Must specify either the -add, --remove, or --list flag."));
  }
  if (auto ok = shared::CheckLogin(*pluginContext); !ok) return ok;
  const std::string account = pluginContext->CurrentAccount().GUID;
  const bool json = text::ToLowerASCII(output) == "json";

  if (list) {
    if (!json) ui->Say(T("retrieving all entries...This will take a few seconds."));
    auto entries = catalogRepo->Search(api::SearchOption{}, false, false);
    if (!entries) return errs::Fail(entries.error());
    std::vector<models::Entry> kept;
    for (auto& entry : *entries) {
      const auto& excluded = entry.Visibility.Exclude.Accounts;
      if (!excluded) continue;
      // Counts only when the account's value in the list is not empty. The entry is moved out,
      // which is fine because the loop does not touch it again.
      if (auto it = excluded->find(account); it != excluded->end() && !it->second.empty()) kept.push_back(std::move(entry));
    }
    if (json) {
      ui->Say(kept.empty() ? "null" : jsonrec::Marshal(kept, 4));
      return {};
    }
    auto table = ui->Table({T("Name"), T("Id"), T("Kind")});
    for (const auto& entry : kept) table->Add({entry.Name, entry.ID, entry.Kind});
    table->Print();
    return {};
  }

  // The visibility of the element by ID, else (not found) of the root service of that name.
  auto read = [&](const std::string& element) -> errs::Result<std::pair<models::Visibility, std::string>> {
    auto byID = catalogRepo->GetVisibility(element, false);
    if (byID) return std::pair{std::move(*byID), element};
    // Only "not found" leads on to the search by name; any other error is returned, as it says
    // nothing about whether the element is an ID.
    if (!byID.error().Is<api::ResourceNotFoundError>()) return errs::Fail(byID.error());
    auto found = catalogRepo->Search(api::SearchOption{.Query = api::NewQuery().Keyword(element)}, false, false);
    if (!found) return errs::Fail(found.error());
    for (const auto& entry : *found) {
      // The keyword search can return more than exact matches, so the name is compared again, and
      // only visible services count. The first match wins, and its ID is returned with the
      // visibility because the write needs the ID, not the name.
      if (entry.Name != element || !isService(entry) || entry.Metadata.UI.Hidden) continue;
      auto visibility = catalogRepo->GetVisibility(entry.ID, false);
      if (!visibility) return errs::Fail(visibility.error());
      return std::pair{std::move(*visibility), entry.ID};
    }
    return errs::Fail(T("Could not get visibility at this time from the name provided. Please review the ID or Name "
                        "specified."));
  };
  std::optional<errs::Error> failedWrite;
  for (const auto& [value, adding] : {std::pair{add, true}, std::pair{remove, false}}) {
    if (value.empty()) continue;
    // Each element is read and written before the next is read, so an entry named twice builds on
    // its earlier change.
    for (const auto& element : text::SplitCopy(value, ',')) {
      auto target = read(element);
      if (!target) return errs::Fail(target.error());
      auto& [visibility, entryID] = *target;
      auto& excluded = visibility.Exclude.Accounts;
      if (adding) {
        excluded = addAccounts(std::move(excluded), {account});
      } else if (excluded) {
        excluded->erase(account);
      }
      // A failed write does not stop the remaining elements. The last such error is kept and
      // returned after the loop.
      if (auto written = catalogRepo->SetVisibility(entryID, visibility, false); !written) failedWrite = written.error();
    }
  }
  ui->Say(T("Updating the Global Catalog..."));
  if (failedWrite) return errs::Fail(*failedWrite);
  ui->Ok();
  ui->Say(T("Successfully updated the Global Catalog."));
  return {};
}

}  // namespace catalog::commands
