// service-marketplace and locations.
#include <iostream>
#include <sstream>

#include "cliapp/exit.hpp"
#include "common/text/strings.hpp"
#include "errors/exit.hpp"
#include "plugins/catalog/commands/commands.hpp"
#include "plugins/catalog/commands/shared/shared.hpp"
#include "plugins/catalog/errors/errors.hpp"
#include "plugins/catalog/i18n/i18n.hpp"
#include "plugins/catalog/ui/treeTable/tree_table.hpp"
#include "terminal/color.hpp"
#include "terminal/stream.hpp"

namespace catalog::commands {

using i18n::T;

namespace {

// Used both as the search keyword and as the exact name that shows the service is already in the
// list.
constexpr std::string_view kCOSName = "cloud-object-storage";
// Compared with case, so "Region" is refused. The order here is the order in which the error
// message lists the kinds.
const std::vector<std::string> kValidKinds{"geography", "region", "az", "dc"};

// An empty optional means that the search worked but found nothing, which appendCOSService accepts
// silently; a failed search is passed on as an error. The search is made with the global argument
// set to true, whatever the command's own flag says.
errs::Result<std::optional<models::Entry>> getCOS(api::ResourceCatalogRepository& repo) {
  auto found = repo.Search(api::SearchOption{.Query = api::NewQuery().Keyword(std::string(kCOSName))}, true, false);
  if (!found) return errs::Fail(found.error());
  if (found->empty()) return std::optional<models::Entry>();
  return std::optional<models::Entry>(std::move(found->front()));
}

// Adds the service at the end unless an entry of that name is there already, which avoids both a
// duplicate row and a second search.
errs::Result<std::vector<models::Entry>> appendCOSService(api::ResourceCatalogRepository& repo,
                                                          std::vector<models::Entry> entries) {
  for (const auto& entry : entries) {
    if (entry.Name == kCOSName) return entries;
  }
  auto cos = getCOS(repo);
  if (!cos) return errs::Fail(cos.error());
  if (*cos) entries.push_back(std::move(**cos));
  return entries;
}

// Moves the visible entries out in their old order. The list is taken by value, so callers hand
// theirs over with std::move.
std::vector<models::Entry> filterHiddenEntries(std::vector<models::Entry> entries) {
  std::vector<models::Entry> out;
  for (auto& entry : entries) {
    if (!entry.Metadata.UI.Hidden) out.push_back(std::move(entry));
  }
  return out;
}

void printEntries(terminal::UI& ui, const std::vector<models::Entry>& entries) {
  if (entries.empty()) {
    ui.Say(T("No entry is found."));
    return;
  }
  auto table = ui.Table({T("ID"), T("Name"), T("Provider"), T("Tags")});
  for (const auto& entry : entries) {
    std::string tags;
    for (const auto& tag : entry.TagList()) tags += (tags.empty() ? "" : ",") + tag;
    table->Add({entry.ID, entry.Name, entry.Provider.Name, tags});
  }
  table->Print();
}

}  // namespace

// Lists entries of kind "service", narrowed by --cf or --rc. The search result passes through
// appendCOSService and then filterHiddenEntries, so an added entry that is marked hidden is
// dropped as well.
errs::Result<> Marketplace::Run(cliapp::Context& ctx) {
  if (!ctx.Args().empty()) return errs::Fail(errors::ErrInvalidUsage());
  // What counts is that both flags were given, not their values: --cf=false with --rc is refused
  // too.
  if (ctx.IsSet("cf") && ctx.IsSet("rc")) {
    // The line goes straight to the standard output, not through the UI; the run ends as a wrong command line.
    const std::string message = T("Incorrect usage. Cannot specify both --cf and --rc.");
    terminal::Stdout() << message << std::endl;
    cliapp::ExitFor(::errors::NewUsageTextError(message));
    return {};
  }
  if (auto ok = shared::CheckResourceCatalogService(*pluginContext); !ok) return ok;
  api::Query query = api::NewQuery().Filter("kind", "service");
  bool cfOnly = false;
  if (ctx.IsSet("cf")) {
    // Both flags end up in the one "rc" filter, --cf with its value turned round. --cf gives
    // rc=false and cfOnly=true; --cf=false gives rc=true and cfOnly=false, the same as --rc. With
    // neither flag there is no "rc" filter.
    query.Filter("rc", !ctx.Bool("cf"));
    cfOnly = ctx.Bool("cf");
  } else if (ctx.IsSet("rc")) {
    query.Filter("rc", ctx.Bool("rc"));
    cfOnly = !ctx.Bool("rc");
  }
  const bool global = ctx.Bool("global");
  ui->Say(T("Getting service offerings..."));
  auto entries = catalogRepo->Search(api::SearchOption{.Query = query}, global, false);
  if (!entries) return errs::Fail(entries.error());
  std::vector<models::Entry> list = std::move(*entries);
  // The extra service is left out when the list was narrowed to the entries with rc=false.
  if (!cfOnly) {
    auto withCOS = appendCOSService(*catalogRepo, std::move(list));
    if (!withCOS) return errs::Fail(withCOS.error());
    list = std::move(*withCOS);
  }
  list = filterHiddenEntries(std::move(list));
  ui->Ok();
  printEntries(*ui, list);
  return {};
}

namespace {

// Turns an entry and its descendants into tree rows of ID, kind and display name. An entry without
// texts for the language keeps an empty name, so its row is still shown.
treeTable::Node regionNode(const models::Entry& entry, const std::string& language) {
  std::string name;
  if (entry.OverviewUI) {
    if (auto it = entry.OverviewUI->find(language); it != entry.OverviewUI->end()) name = it->second.DisplayName;
  }
  treeTable::Node node{{entry.ID, entry.Kind, name}, {}};
  for (const auto& child : entry.ChildList()) node.Children.push_back(regionNode(child, language));
  return node;
}

void printRegions(terminal::Table& outer, const std::vector<models::Entry>& entries, const std::string& language) {
  if (entries.empty()) {
    outer.Add({T("Results"), T("No Results")});
    return;
  }
  // The tree is drawn into a string because it becomes a single cell of the outer table, instead
  // of going to the terminal by itself.
  std::ostringstream buffer;
  auto tree = treeTable::New(buffer, {T("ID"), T("Kind"), T("Display Name")});
  for (const auto& entry : entries) tree.Add(regionNode(entry, language));
  tree.Print();
  std::string text = buffer.str();
  // Drops the last character, the newline that ends the tree, so the cell does not close with a
  // blank line. The test is needed since pop_back on an empty string is undefined.
  if (!text.empty()) text.pop_back();
  outer.Add({text});
}

}  // namespace

// Fills list from one geography (--id) or from all of them, then hands it to the CSV, JSON or tree
// output. Column names and the clash of --kind with --id are checked before anything is fetched.
errs::Result<> GetLocations::Run(cliapp::Context& ctx) {
  if (!ctx.Args().empty()) return errs::Fail(errors::ErrInvalidUsage());
  if (auto ok = shared::CheckResourceCatalogService(*pluginContext); !ok) return ok;
  const std::string output = ctx.String("output");
  const bool global = ctx.Bool("global");
  const std::string id = ctx.String("id");
  const std::string kind = ctx.String("kind");
  auto columns = getColumns(ctx);
  if (!columns) return errs::Fail(columns.error());
  if (!kind.empty() && !id.empty()) return errs::Fail(T("Incorrect usage. Cannot specify both 'kind' and 'id'"));
  if (output.empty()) ui->Say(T("Getting geos..."));
  auto outer = ui->Table({"", ""});
  // Lower-cased, so "JSON" and "json" choose the same output. A value other than "csv" or "json"
  // falls through to the tree.
  const std::string mode = text::ToLowerASCII(output);
  const std::string language = getLanguage(pluginContext->Locale());
  std::vector<models::Entry> list;
  if (!id.empty()) {
    auto entry = catalogRepo->DrillDown(id, -1, global);
    if (!entry) return errs::Fail(entry.error());
    // Kept out of JSON mode so that the output stays parsable. It reports that the fetch worked,
    // so it comes before the entry's kind is checked.
    if (mode != "json") ui->Ok();
    if (entry->Kind != "geography") {
      return errs::Fail(T("The specified entry is not a catalog entry with kind 'geography'."));
    }
    list.push_back(std::move(*entry));
    if (mode == "csv") {
      if (auto saved = SaveToCSV(*ui, list, *columns, {}); !saved) return saved;
    } else if (mode == "json") {
      // With --id the JSON is the one object; without --id or --kind it is an array.
      ui->Say(jsonrec::Marshal(list.front(), 4));
    } else {
      printRegions(*outer, list, language);
    }
  } else {
    auto geographies = catalogRepo->GetLocations(global);
    if (!geographies) return errs::Fail(geographies.error());
    for (const auto& geography : *geographies) {
      // The listing serves just for the IDs; each geography is fetched again with DrillDown to get
      // the children that regionNode and getKind walk. If one fetch fails, the command ends
      // without showing the others.
      auto entry = catalogRepo->DrillDown(geography.ID, -1, global);
      if (!entry) return errs::Fail(entry.error());
      list.push_back(std::move(*entry));
    }
    if (mode != "json") ui->Ok();
    if (!kind.empty()) {
      if (!contains(kValidKinds, kind)) {
        std::string valid;
        for (const auto& k : kValidKinds) valid += (valid.empty() ? "" : " ") + k;
        return errs::Fail(T("Unsupported kind {{.InvalidKind}}. The valid inputs are: {{.ValidKinds}}",
                            text::Map{{"InvalidKind", terminal::EntityNameColor(kind)}, {"ValidKinds", valid}}));
      }
      // From here the matches are a flat list without children, so each one becomes a top-level
      // row or a CSV record of its own. For "region", the regions of the fetched geographies
      // follow one another.
      auto ofKind = getKind({}, list, kind);
      if (mode == "csv") {
        if (auto saved = SaveToCSV(*ui, ofKind, *columns, {}); !saved) return saved;
      } else {
        printRegions(*outer, ofKind, language);
      }
    } else if (mode == "json") {
      // An empty list is written out as the literal "[]", so a reader of the JSON still gets an
      // array.
      ui->Say(list.empty() ? "[]" : jsonrec::Marshal(list, 4));
    } else if (mode == "csv") {
      if (auto saved = SaveToCSV(*ui, list, *columns, {}); !saved) return saved;
    } else {
      printRegions(*outer, list, language);
    }
  }
  // printRegions just adds to this table; nothing of the tree is shown until this call.
  outer->Print();
  return {};
}

}  // namespace catalog::commands
