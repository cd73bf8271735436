// search and service.
#include <sstream>

#include "common/text/strings.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "plugins/common/entries.hpp"
#include "plugins/catalog/commands/commands.hpp"
#include "plugins/catalog/commands/shared/shared.hpp"
#include "plugins/catalog/errors/errors.hpp"
#include "plugins/catalog/i18n/i18n.hpp"
#include "plugins/catalog/ui/treeTable/tree_table.hpp"
#include "terminal/color.hpp"
#include "terminal/table.hpp"

namespace catalog::commands {

using i18n::T;

namespace {

// These lists are matched exactly, with case, and are joined in this order in the messages about a
// wrong value.
const std::vector<std::string> kSupportedRegions{"us-south", "eu-gb"};
const std::vector<std::string> kSupportedPrices{"free", "paygo", "subscription"};
const std::vector<std::string> kSupportedColumns{"group", "provider", "tags"};

// The option's value when it is one of the list; "" when the option is not given.
errs::Result<std::string> oneOf(const cliapp::Context& ctx, const char* flag, const std::vector<std::string>& list,
                                const char* id, const char* invalid, const char* valid) {
  // Whether the flag was given decides, not whether its value is empty: an explicit empty value is
  // not in the list and fails. That leaves "" free to mean "no filter" in Search::Run.
  if (!ctx.IsSet(flag)) return std::string();
  std::string value = ctx.String(flag);
  if (contains(list, value)) return value;
  return errs::Fail(T(id, text::Map{{invalid, terminal::EntityNameColor(value)}, {valid, text::Join(list, " ")}}));
}

}  // namespace

/// The set of --col pieces, each one of the supported columns.
errs::Result<std::set<std::string>> getColumns(const cliapp::Context& ctx) {
  // A set, so a column named twice appears once. The order typed by the user is lost, and the
  // tables and the CSV use their own fixed order: group, provider, tags.
  std::set<std::string> out;
  if (!ctx.IsSet("col")) return out;
  for (const auto& piece : text::SplitCopy(ctx.String("col"), ',')) {
    if (!contains(kSupportedColumns, piece)) {
      return errs::Fail(T("Unsupported column {{.InvalidColumn}}. The valid inputs are: {{.ValidColumns}}",
                          text::Map{{"InvalidColumn", terminal::EntityNameColor(piece)},
                                    {"ValidColumns", text::Join(kSupportedColumns, " ")}}));
    }
    out.insert(piece);
  }
  return out;
}

namespace {

namespace listed::models {

/// What the search table shows of a catalog entry, with its children, under the names of the whole record
/// (catalog::models::Entry), so that decoding errors of these members read as for it; the others are skipped.
struct Entry {
  std::string ID;
  std::string Name;
  std::string Kind;
  ::models::resource::Provider Provider;
  bool Group = false;
  std::optional<std::vector<std::string>> Tags;
  // The element type is the struct itself, so decoding one item brings in its whole tree. An
  // absent list and an empty one both mean a leaf to printSearchTable.
  std::optional<std::vector<Entry>> Children;

  // Ties the JSON keys to the members for jsonrec. A member added above is not filled from the
  // JSON until it is listed here too.
  static constexpr auto JSONFields() {
    using jsonrec::Field;
    return jsonrec::Fields{Field{"id", &Entry::ID},       Field{"name", &Entry::Name},
                           Field{"kind", &Entry::Kind},   Field{"provider", &Entry::Provider},
                           Field{"group", &Entry::Group}, Field{"tags", &Entry::Tags},
                           Field{"children", &Entry::Children}};
  }
};

}  // namespace listed::models

// The listing as JSON, the objects up to the first item that is not one, their keys sorted: only each entry's
// compact text is kept while the pages arrive, and the list is written once they all have (a failing
// page prints nothing).
errs::Result<> printSearchJSON(terminal::UI& ui, api::ResourceCatalogRepository& repo, const api::SearchOption& option,
                               bool global) {
  // Entries are held here and written after the walk, because an error on a later page could not
  // take back JSON that was already printed.
  uihelpers::HeldJSONList entries;
  auto walked = repo.SearchItems(option, global, [&](std::string_view item) -> errs::Result<bool> {
    // The first character is enough to tell an object from other JSON values. Returning false ends
    // the walk without an error, so what was gathered up to there is still printed.
    if (!item.starts_with('{')) return false;
    entries.Add(jsonrec::DumpSortedText(item));  // the page's items are checked JSON texts
    return true;
  });
  if (!walked) return errs::Fail(walked.error());
  entries.Write(ui);
  return {};
}

// The listing's table: the leaves of the entries, only their cells kept while the pages arrive.
errs::Result<> printSearchTable(terminal::UI& ui, api::ResourceCatalogRepository& repo, const api::SearchOption& option,
                                bool global, const std::set<std::string>& columns) {
  std::vector<std::string> header{T("Id"), T("Name"), T("Kind")};
  // Looked up once before the walk, as add runs for each row. Header and rows test them in the
  // same order, which keeps the cells under their titles.
  const bool group = columns.contains("group");
  const bool provider = columns.contains("provider");
  const bool tags = columns.contains("tags");
  if (group) header.push_back(T("Group"));
  if (provider) header.push_back(T("Provider"));
  if (tags) header.push_back(T("Tags"));
  auto table = ui.Table(header);
  // Counts the rows added, which decides at the end between the table and the "No entries found"
  // line.
  size_t shown = 0;
  const auto add = [&](const listed::models::Entry& entry) {
    std::vector<std::string> row{entry.ID, entry.Name, entry.Kind};
    if (group) row.push_back(entry.Group ? "true" : "false");
    if (provider) row.push_back(entry.Provider.Name);
    if (tags) row.push_back(entry.Tags ? text::Join(*entry.Tags, ",") : std::string());
    table->Add(row);
    ++shown;
  };
  auto walked = repo.SearchItems(option, global, [&](std::string_view item) -> errs::Result<bool> {
    listed::models::Entry entry;
    if (auto decoded = jsonrec::FromScanned(item, entry); !decoded) return errs::Fail(decoded.error());
    // An entry without children is its own leaf. One with children gives way to the leaves beneath
    // it and gets no row itself, so a plan may be listed where its service is not.
    if (!entry.Children || entry.Children->empty()) {
      add(entry);
    } else {
      std::vector<listed::models::Entry> one;
      one.push_back(std::move(entry));
      for (const auto& leaf : plugincommon::LeafEntries(std::move(one))) add(leaf);
    }
    return true;
  });
  // The table has not been printed yet at this point, so an error on a late page shows no partial
  // listing.
  if (!walked) return errs::Fail(walked.error());
  ui.Ok();
  if (shown == 0) {
    ui.Say(T("No entries found"));
    return {};
  }
  table->Print();
  return {};
}

}  // namespace

// Turns the arguments and flags into one query and picks an output. Without --fields, JSON and
// table output go page by page through printSearchJSON and printSearchTable; with --fields, or for
// CSV, the results are first loaded as a whole.
errs::Result<> Search::Run(cliapp::Context& ctx) {
  if (auto ok = shared::CheckResourceCatalogService(*pluginContext); !ok) return ok;
  // Several arguments form one keyword: the arguments object and storage search for "object
  // storage". No arguments give an empty keyword.
  const std::string keyword = text::Join(ctx.Args(), " ");
  auto region = oneOf(ctx, "region", kSupportedRegions,
                      "Unsupported region {{.InvalidRegion}}. The valid inputs are: {{.ValidRegions}}", "InvalidRegion",
                      "ValidRegions");
  const std::string kind = ctx.String("kind");
  auto price = oneOf(ctx, "price", kSupportedPrices,
                     "Unsupported price {{.InvalidPrice}}. The valid inputs are: {{.ValidPrices}}", "InvalidPrice",
                     "ValidPrices");
  const std::string output = ctx.String("output");
  const bool global = ctx.Bool("global");
  const std::string tag = ctx.String("tag");
  auto columns = getColumns(ctx);
  std::vector<std::string> fields;
  if (ctx.IsSet("fields")) fields = text::SplitCopy(ctx.String("fields"), ',');
  // The option errors are reported here in a fixed order, region, price, then columns, so with
  // several wrong options the first of these is shown. The values are dereferenced below, which is
  // valid just after these checks.
  if (!region) return errs::Fail(region.error());
  if (!price) return errs::Fail(price.error());
  if (!columns) return errs::Fail(columns.error());

  api::Query query = api::NewQuery().Keyword(keyword);
  // An empty value stands for an option that was not given and adds no filter; filtering on ""
  // would be a different query.
  if (!region->empty()) query.Filter("geo", *region);
  if (!kind.empty()) query.Filter("kind", kind);
  if (!price->empty()) query.Filter("price", *price);
  if (!tag.empty()) query.Filter("tag", tag);
  // Set without regard to the flags, so a search from this command asks for active entries.
  query.Filter("active", true);
  const api::SearchOption option{.Query = query, .SortBy = ctx.String("sort-by"), .Desending = ctx.Bool("reverse")};

  const std::string mode = text::ToLowerASCII(output);
  // Shown just when no output format was named, so that it does not mix with JSON or other
  // requested output.
  if (output.empty()) ui->Say(T("Getting catalog entries..."));
  if (fields.empty() && mode == "json") return printSearchJSON(*ui, *catalogRepo, option, global);
  if (fields.empty() && mode != "csv") return printSearchTable(*ui, *catalogRepo, option, global, *columns);
  // Reaching this point means that --fields was given or that CSV was asked for; the two calls
  // above have returned in the other cases.
  std::vector<jsonrec::Json> raw;
  std::vector<models::Entry> entries;
  if (mode == "json") {
    auto found = catalogRepo->SearchRaw(option, global);
    if (!found) return errs::Fail(found.error());
    raw = std::move(*found);
  } else {
    auto found = catalogRepo->Search(option, global, false);
    if (!found) return errs::Fail(found.error());
    entries = std::move(*found);
  }
  if (mode != "json") ui->Ok();
  // An empty result ends the command here with success. For CSV this means that no file is written
  // and an existing results.csv stays as it is.
  if ((mode == "json" && raw.empty()) || (mode != "json" && entries.empty())) {
    ui->Say(mode == "json" ? "[]" : T("No entries found"));
    return {};
  }
  if (!fields.empty() && mode != "csv") {
    // Raw JSON is needed here because Field follows arbitrary paths through the record, including
    // keys that the typed entry may not carry.
    auto found = catalogRepo->SearchRaw(option, global);
    if (!found) return errs::Fail(found.error());
    std::vector<std::string> header{T("Id")};
    for (const auto& field : fields) header.push_back(fieldTitle(field));
    auto table = ui->Table(header);
    for (const auto& entry : *found) {
      std::string id;
      // An "id" that is missing or not a string leaves the cell empty, since get<std::string>
      // would throw on another type.
      if (auto it = entry.find("id"); it != entry.end() && it->is_string()) id = it->get<std::string>();
      std::vector<std::string> row{id};
      for (const auto& field : fields) {
        auto cell = Field(entry, field);
        // A path that ends on an array or object is reported and the table goes on. SaveToCSV
        // treats the same error differently: it stops there and fails.
        if (!cell) ui->Say(cell.error().Text());
        // A cell that cannot be shown stays empty, so the later cells keep their columns.
        row.push_back(cell ? *cell : std::string());
      }
      table->Add(row);
    }
    table->Print();
    return {};
  }
  if (mode == "json") {
    jsonrec::Json array = jsonrec::Json::array();
    for (auto& entry : raw) array.push_back(std::move(entry));
    ui->Say(jsonrec::DumpSorted(array, 4));
    return {};
  }
  // Columns and field paths can be combined here: the CSV has the chosen columns first and the
  // fields after them.
  if (mode == "csv") return SaveToCSV(*ui, entries, *columns, fields);
  std::vector<std::string> header{T("Id"), T("Name"), T("Kind")};
  if (columns->contains("group")) header.push_back(T("Group"));
  if (columns->contains("provider")) header.push_back(T("Provider"));
  if (columns->contains("tags")) header.push_back(T("Tags"));
  auto table = ui->Table(header);
  for (const auto& entry : entries) {
    std::vector<std::string> row{entry.ID, entry.Name, entry.Kind};
    if (columns->contains("group")) row.push_back(entry.Group ? "true" : "false");
    if (columns->contains("provider")) row.push_back(entry.Provider.Name);
    if (columns->contains("tags")) row.push_back(text::Join(entry.TagList(), ","));
    table->Add(row);
  }
  table->Print();
  return {};
}

namespace {

// The two kinds that Service::Run accepts, both for an entry found by ID and for the results of
// its name search.
bool isServiceKind(const models::Entry& entry) { return entry.Kind == "service" || entry.Kind == "iaas"; }

// Builds the row of a child and, through recursion, those of its active descendants. The order of
// the cells must match the titles given to treeTable::New in Service::Run.
treeTable::Node serviceChildNode(const models::Entry& entry) {
  const std::string& crn = entry.Metadata.Deployment.TargetCRN;
  const auto colon = crn.rfind(':');
  treeTable::Node node{{entry.Name, entry.Kind, entry.ID, entry.Metadata.Deployment.Location,
                        entry.Metadata.Deployment.OriginalLocation,
                        colon == std::string::npos ? crn : crn.substr(colon + 1)},
                       {}};
  for (const auto& child : entry.ChildList()) {
    // An inactive child is left out together with everything below it, even if some of that is
    // active.
    if (child.Active) node.Children.push_back(serviceChildNode(child));
  }
  return node;
}

std::string boolText(bool value) { return value ? "true" : "false"; }

}  // namespace

// Finds the entry by ID first and by name second, then prints each match as JSON or as a table of
// its own. Just the first argument is used; an empty one is refused before any request.
errs::Result<> Service::Run(cliapp::Context& ctx) {
  const std::string arg = ctx.Args().empty() ? std::string() : ctx.Args()[0];
  if (arg.empty()) return errs::Fail(T("Incorrect usage. Must specify either entry ID or name."));
  if (auto ok = shared::CheckResourceCatalogService(*pluginContext); !ok) return ok;
  const bool global = ctx.Bool("global");
  const bool json = text::ToLowerASCII(ctx.String("output")) == "json";
  if (!json) ui->Say("Getting catalog entry...");

  std::vector<models::Entry> entries;
  auto byID = catalogRepo->DrillDown(arg, -1, global);
  if (byID) {
    // An ID that belongs to another kind of entry ends the command at once; the argument is not
    // tried as a name then.
    if (!isServiceKind(*byID)) return errs::Fail("The specified entry is not a service catalog entry.");
    // A hidden entry is not shown but is no error either: entries stays empty and the name search
    // below gets its turn.
    if (!byID->Metadata.UI.Hidden) entries.push_back(std::move(*byID));
  } else if (!byID.error().Is<api::ResourceNotFoundError>()) {
    return errs::Fail(byID.error());
  }
  if (entries.empty()) {
    auto found = catalogRepo->Search(api::SearchOption{.Query = api::NewQuery().Keyword(arg)}, global, false);
    if (!found) return errs::Fail(found.error());
    for (const auto& result : *found) {
      // The keyword search may return entries that merely mention the word, so the name is
      // compared exactly. Several entries can pass, and each of them is shown.
      if (result.Name != arg || !isServiceKind(result) || result.Metadata.UI.Hidden) continue;
      // Fetched again by its ID so that it comes with its descendants, as in the lookup by ID
      // above.
      auto entry = catalogRepo->DrillDown(result.ID, -1, global);
      if (!entry) return errs::Fail(entry.error());
      entries.push_back(std::move(*entry));
    }
  }
  if (entries.empty()) {
    return errs::Fail(T("Entry '{{.Entry}}' was not found.", text::Map{{"Entry", terminal::EntityNameColor(arg)}}));
  }
  if (!json) ui->Ok();
  if (json) {
    // The output is an array even for a single match, so its form does not depend on how many
    // entries were found.
    ui->Say(jsonrec::DumpIndented(jsonrec::ToJson(entries), "\t  "));
    return {};
  }
  const std::string language = getLanguage(pluginContext->Locale());
  for (const auto& entry : entries) {
    auto table = ui->Table({"", ""});
    std::string description;
    if (entry.OverviewUI) {
      // Without a text for the user's language the description stays empty; there is no second
      // lookup in another language.
      if (auto it = entry.OverviewUI->find(language); it != entry.OverviewUI->end()) description = it->second.Description;
    }
    table->Add({T("ID"), entry.ID});
    table->Add({T("Name"), entry.Name});
    table->Add({T("Kind"), entry.Kind});
    table->Add({T("Provider"), entry.Provider.Name});
    table->Add({T("Tags"), text::Join(entry.TagList(), ", ")});
    table->Add({T("Active"), boolText(entry.Active)});
    table->Add({T("Description"), description});
    table->Add({T("Bindable"), boolText(entry.Metadata.Service.Bindable)});
    table->Add({T("Original Name"), entry.Metadata.OriginalName});
    table->Add({T("RC Compatible"), boolText(entry.Metadata.RCCompatible)});
    table->Add({T("RC Provisionable"), boolText(entry.Metadata.Service.RCProvisionable)});
    table->Add({T("IAM Compatible"), boolText(entry.Metadata.Service.IAMCompatible)});
    // This looks at the children as delivered, active or not. If there are some but all are
    // inactive, the tree below is built without rows and this message is not shown.
    if (entry.ChildList().empty()) {
      table->Add({T("Children"), T("No children found")});
    } else {
      std::ostringstream buffer;
      auto tree = treeTable::New(buffer, {T("Name"), T("Kind"), T("ID"), T("Location"), T("Original Location"), T("Target")});
      for (const auto& child : entry.ChildList()) {
        if (child.Active) tree.Add(serviceChildNode(child));
      }
      tree.Print();
      std::string text = buffer.str();
      // The tree ends in a newline, which would add an empty line to the cell. The empty test
      // guards pop_back, which is undefined on an empty string.
      if (!text.empty()) text.pop_back();
      table->Add({T("Children"), text});
    }
    table->Print();
  }
  return {};
}

}  // namespace catalog::commands
